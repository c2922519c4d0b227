/*
 * Keeps one status line on standard error: the setters change the text or the count, and draw
 * writes the composed line unless it equals the last one written.
 */
#include "ctl/TerminalProgress.h"

#include "platform/Encoding.h"

#include <cstdio>
#include <unistd.h>

namespace zolvarin {

TerminalProgress::TerminalProgress() : m_shown(::isatty(STDERR_FILENO) == 1)
{
}

void TerminalProgress::setInfoProcess(const std::string &text)
{
    m_text = text;
    draw();
}

void TerminalProgress::clear()
{
    m_files = 0;
    draw();
}

void TerminalProgress::addName(const std::string &)
{
    ++m_files;
    draw();
}

void TerminalProgress::erase()
{
    if (!m_shown || m_drawn.empty())
        return;
    // The carriage return goes back to the first column and ESC[K clears from there to the line's
    // end.
    std::fputs("\r\033[K", stderr);
    // With m_drawn empty, the next draw writes its line again even when the text is the same.
    m_drawn.clear();
}

// Drawn only when it changed: a copy reports every block.
void TerminalProgress::draw()
{
    if (!m_shown)
        return;
    const std::string line =
        cp1251ToUtf8(m_text)
        + (m_files > 0 ? cp1251ToUtf8(cp1251Text(u"  файлов: ")) + std::to_string(m_files)
                       : std::string());
    if (line == m_drawn)
        return;
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    m_drawn = line;
}

} // namespace zolvarin
