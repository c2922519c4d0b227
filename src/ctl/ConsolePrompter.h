#pragma once

#include "platform/Prompter.h"

#include <functional>

namespace zolvarin {

// The boxes of a command run from a shell: information on standard output,
// errors on standard error, in UTF-8, counted. Nobody is asked: the options
// a command runs with never ask, and a question is answered Cancel.
class ConsolePrompter : public Prompter
{
public:
    void information(const std::string &text) override;
    void error(const std::string &text) override;
    Answer confirm(const std::string &, Buttons) override { return Answer::Cancel; }
    std::optional<std::string> inputLine(const std::string &, const std::string &,
                                         const std::string &) override
    {
        return std::nullopt;
    }
    void errorBeep() override {}

    int errorCount() const { return m_errors; }

    // Called before each line, so a progress line can make room for it.
    void beforeEachLine(std::function<void()> clear) { m_beforeLine = std::move(clear); }

private:
    int m_errors = 0;
    std::function<void()> m_beforeLine;
};

} // namespace zolvarin
