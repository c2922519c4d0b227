#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace zolvarin::test {

void ScriptedPrompter::information(const std::string &text)
{
    shown.push_back({Shown::Kind::Information, text});
}

void ScriptedPrompter::error(const std::string &text)
{
    shown.push_back({Shown::Kind::Error, text});
}

Prompter::Answer ScriptedPrompter::confirm(const std::string &text, Buttons)
{
    shown.push_back({Shown::Kind::Confirm, text});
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
    shown.push_back({Shown::Kind::Input, prompt});
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt;
        return std::nullopt;
    }
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

} // namespace zolvarin::test
