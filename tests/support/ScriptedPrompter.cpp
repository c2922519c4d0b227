/*
 * Plays the user at message boxes: each box goes through show(), which records it and runs the
 * test's callback, and a confirmation or input box then takes the next answer from its own queue.
 * With two queues, the order between the two sorts of box shows only in the record.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace zolvarin::test {

void ScriptedPrompter::show(Shown::Kind kind, const std::string &text)
{
    shown.push_back({kind, text});
    // The callback gets a separate Shown, since a box opened under this one can reallocate the
    // vector.
    if (whileShown)
        whileShown(Shown{kind, text});
}

std::vector<std::string> ScriptedPrompter::texts(Shown::Kind kind) const
{
    std::vector<std::string> found;
    for (const Shown &box : shown) {
        if (box.kind == kind)
            found.push_back(box.text);
    }
    return found;
}

void ScriptedPrompter::information(const std::string &text)
{
    show(Shown::Kind::Information, text);
}

void ScriptedPrompter::error(const std::string &text)
{
    show(Shown::Kind::Error, text);
}

Prompter::Answer ScriptedPrompter::confirm(const std::string &text, Buttons)
{
    show(Shown::Kind::Confirm, text);
    // Looked at only after show(), so the callback can still supply the answer.
    if (confirmAnswers.empty()) {
        ADD_FAILURE() << "unexpected confirmation: " << text;
        return Answer::Cancel;
    }
    const Answer answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompter::inputLine(const std::string &, const std::string &prompt,
                                                       const std::string &)
{
    show(Shown::Kind::Input, prompt);
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt;
        return std::nullopt;
    }
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

} // namespace zolvarin::test
