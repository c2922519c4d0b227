/*
 * Prints each text as UTF-8 once the m_beforeLine hook, if set, has run; information is flushed to
 * keep its place among error lines.
 */
#include "ctl/ConsolePrompter.h"

#include "platform/Encoding.h"

#include <cstdio>

namespace zolvarin {

void ConsolePrompter::information(const std::string &text)
{
    if (m_beforeLine)
        m_beforeLine();
    std::printf("%s\n", cp1251ToUtf8(text).c_str());
    std::fflush(stdout);
}

void ConsolePrompter::error(const std::string &text)
{
    ++m_errors;
    if (m_beforeLine)
        m_beforeLine();
    std::fprintf(stderr, "%s\n", cp1251ToUtf8(text).c_str());
}

} // namespace zolvarin
