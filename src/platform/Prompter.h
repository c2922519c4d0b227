#pragma once

#include <optional>
#include <string>

namespace zolvarin {

// Every message box and the one-line input box go through here, so tests can
// script the answers. Texts are Windows-1251.
class Prompter
{
public:
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Buttons { OkCancel, YesNoCancel };

    virtual ~Prompter() = default;

    virtual void information(const std::string &text) = 0;
    virtual void error(const std::string &text) = 0;
    // Closing the box counts as the negative answer.
    virtual Answer confirm(const std::string &text, Buttons buttons) = 0;
    // Empty optional when the user cancels.
    virtual std::optional<std::string> inputLine(const std::string &caption, const std::string &prompt,
                                                 const std::string &initial) = 0;
    // The system's error sound.
    virtual void errorBeep() = 0;
    // Closes every box and dialog now open, each with its negative answer,
    // and answers every later one so at once: the program is ending. A
    // front end whose boxes never wait has nothing to close.
    virtual void closeEveryBox() {}
};

} // namespace zolvarin
