/*
 * Turns prompts into journal lines and returns at once, without waiting for anyone. The callback
 * is asked for the channel at each call, so a line names the channel current at that moment;
 * errors pass through errorAbout, which also counts them.
 */
#include "service/JournalPrompter.h"

#include "platform/Encoding.h"
#include "service/Journal.h"

namespace zolvarin {

std::string JournalPrompter::inContext(const std::string &text) const
{
    return AboutChannel(m_channel(), text);
}

void JournalPrompter::information(const std::string &text)
{
    WriteJournalLine(JournalPriority::Info, inContext(text));
}

void JournalPrompter::error(const std::string &text)
{
    errorAbout(m_channel(), text);
}

void JournalPrompter::errorAbout(const std::string &channel, const std::string &text)
{
    // ServiceProgram subtracts the count it took before a cycle from the one after it: 4 before
    // and 6 after make 2 errors.
    ++m_errors;
    WriteJournalLine(JournalPriority::Error, AboutChannel(channel, text));
}

Prompter::Answer JournalPrompter::confirm(const std::string &text, Buttons buttons)
{
    const bool yesNo = buttons == Buttons::YesNoCancel;
    WriteJournalLine(JournalPriority::Warning,
                     inContext(text) + cp1251Text(u" - без вопроса: ") + (yesNo ? "Yes" : "OK"));
    return yesNo ? Answer::Yes : Answer::Ok;
}

std::optional<std::string> JournalPrompter::inputLine(const std::string &caption, const std::string &,
                                                      const std::string &)
{
    WriteJournalLine(JournalPriority::Warning,
                     inContext(caption) + cp1251Text(u" - без ввода: отменено"));
    // No value, rather than an empty string, marks the input as cancelled.
    return std::nullopt;
}

} // namespace zolvarin
