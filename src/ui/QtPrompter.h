#pragma once

#include "platform/Prompter.h"

namespace zolvarin {

// The real boxes: QMessageBox for messages, QInputDialog for the input line,
// each over the active window.
class QtPrompter : public Prompter
{
public:
    void information(const std::string &text) override;
    void error(const std::string &text) override;
    Answer confirm(const std::string &text, Buttons buttons) override;
    std::optional<std::string> inputLine(const std::string &caption, const std::string &prompt,
                                         const std::string &initial) override;
    void errorBeep() override;
    // Every dialog of the program, not only these boxes.
    void closeEveryBox() override;

private:
    bool m_ending = false;
};

} // namespace zolvarin
