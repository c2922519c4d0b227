/*
 * Writes a text to stderr as one UTF-8 line with its priority number in front, and prefixes texts
 * with a channel name.
 */
#include "service/Journal.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <cstdio>

namespace zolvarin {

void WriteJournalLine(JournalPriority priority, const std::string &text)
{
    std::string oneLine = text;
    // A line break left in the text would start a second line without a priority; "\r\n" becomes
    // two spaces.
    std::replace_if(
        oneLine.begin(), oneLine.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const std::string line = '<' + std::to_string(int(priority)) + '>' + cp1251ToUtf8(oneLine) + '\n';
    // One write per line, so lines of parallel writers never mix.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string AboutChannel(const std::string &channel, const std::string &text)
{
    return channel.empty() ? text : cp1251Text(u"Канал \"") + channel + "\": " + text;
}

} // namespace zolvarin
