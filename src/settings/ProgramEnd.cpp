#include "settings/ProgramEnd.h"

#include "platform/Encoding.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace zolvarin {

ProgramEnd::ProgramEnd(Prompter &prompter, std::function<void(int status)> exit)
    : m_prompter(prompter), m_exit(std::move(exit))
{
}

void ProgramEnd::request()
{
    // The boxes return once this handler does; their callers then see the
    // negative answer and wind down.
    m_prompter.closeEveryBox();
    if (m_requested)
        return;
    m_requested = true;
    if (!m_scan)
        return;
    if (m_scan->isBusy())
        m_scan->cutShort([this] { close(); });
    else
        close();
}

void ProgramEnd::startupFinished(ScanEngine &scan, std::function<void()> closeSequence)
{
    m_scan = &scan;
    m_closeSequence = std::move(closeSequence);
    if (m_requested) {
        m_requested = false;
        request();
    }
}

void ProgramEnd::close()
{
    if (std::exchange(m_closed, true))
        return;
    int status = 0;
    try {
        m_closeSequence();
    } catch (const std::exception &error) {
        // Nobody may be left to answer a box: the terminal or the journal gets it.
        std::fprintf(stderr, "%s\n", fromCp1251(error.what()).toLocal8Bit().constData());
        status = 1;
    }
    m_exit(status);
}

} // namespace zolvarin
