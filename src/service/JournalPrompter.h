#pragma once

#include "platform/Prompter.h"

#include <functional>
#include <string>
#include <utility>

namespace zolvarin {

// The boxes of a program that nobody watches: each becomes a journal line,
// with the channel being run in front when there is one. Nothing is asked:
// a question gets the answer that lets the scan go on, and says so.
class JournalPrompter : public Prompter
{
public:
    // `channel` gives the name of the channel the text is about
    // (Windows-1251), empty when none.
    explicit JournalPrompter(std::function<std::string()> channel) : m_channel(std::move(channel)) {}

    void information(const std::string &text) override;
    void error(const std::string &text) override;
    Answer confirm(const std::string &text, Buttons buttons) override;
    std::optional<std::string> inputLine(const std::string &caption, const std::string &prompt,
                                         const std::string &initial) override;
    void errorBeep() override {}
    // An error about `channel`, whichever channel is being run.
    void errorAbout(const std::string &channel, const std::string &text);

    // Errors written so far.
    int errorCount() const { return m_errors; }

private:
    std::string inContext(const std::string &text) const;

    std::function<std::string()> m_channel;
    int m_errors = 0;
};

} // namespace zolvarin
