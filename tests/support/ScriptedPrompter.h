#pragma once

#include "platform/Prompter.h"

#include <deque>
#include <string>
#include <vector>

namespace zolvarin::test {

// Answers boxes from a script and records every box shown.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        enum class Kind { Information, Error, Confirm, Input };
        Kind kind;
        std::string text;
    };

    void information(const std::string &text) override;
    void error(const std::string &text) override;
    Answer confirm(const std::string &text, Buttons buttons) override;
    std::optional<std::string> inputLine(const std::string &caption, const std::string &prompt,
                                         const std::string &initial) override;
    void errorBeep() override { ++beeps; }

    // Answers for the coming confirmations and input boxes, in order. A box
    // with no scripted answer fails the test and gets the negative answer.
    std::deque<Answer> confirmAnswers;
    std::deque<std::optional<std::string>> inputAnswers;

    std::vector<Shown> shown;
    int beeps = 0;
};

} // namespace zolvarin::test
