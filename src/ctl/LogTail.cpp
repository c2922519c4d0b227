#include "ctl/LogTail.h"

#include "platform/Encoding.h"
#include "platform/TextFile.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace zolvarin {
namespace {

void print(std::string_view text)
{
    const std::string utf8 = cp1251ToUtf8(text);
    // The log's lines end with CR LF; a terminal wants LF.
    for (const char ch : utf8)
        if (ch != '\r')
            std::fputc(ch, stdout);
    std::fflush(stdout);
}

// Where the last `lines` lines of `text` begin.
std::size_t startOfLast(const std::string &text, int lines)
{
    std::size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        --at;
    for (int found = 0; at > 0; --at)
        if (text[at - 1] == '\n' && ++found == lines)
            return at;
    return lines > 0 ? 0 : text.size();
}

} // namespace

bool ShowLogTail(const std::string &path, int lines, bool follow)
{
    std::string text;
    if (readWholeFile(path, text).error != 0 || (!follow && !pathExists(path)))
        return false;
    print(std::string_view(text).substr(startOfLast(text, lines)));
    std::size_t shown = text.size();
    while (follow) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (readWholeFile(path, text).error != 0)
            continue;
        // A log started afresh is shown from its beginning.
        if (text.size() < shown)
            shown = 0;
        print(std::string_view(text).substr(shown));
        shown = text.size();
    }
    return true;
}

} // namespace zolvarin
