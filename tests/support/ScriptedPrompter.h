#pragma once

#include "platform/Prompter.h"

#include <deque>
#include <functional>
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

    // Called while each box stands open, after it is recorded: a test acts
    // under the box as the program's timer or a user would.
    std::function<void(const Shown &)> whileShown;

    std::vector<Shown> shown;
    int beeps = 0;

    // The texts of the boxes of one kind shown so far.
    std::vector<std::string> texts(Shown::Kind kind) const;

private:
    void show(Shown::Kind kind, const std::string &text);
};

} // namespace zolvarin::test
