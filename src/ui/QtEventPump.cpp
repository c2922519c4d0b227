/*
 * Dispatches pending Qt events from inside long work, but not within kMinimumGap of the last
 * dispatch's end.
 */
#include "ui/QtEventPump.h"

#include <QCoreApplication>

namespace zolvarin {

void QtEventPump::processEvents()
{
    const Clock::time_point now = Clock::now();
    if (now - m_lastDispatch < kMinimumGap)
        return;
    QCoreApplication::processEvents();
    m_lastDispatch = Clock::now();
}

} // namespace zolvarin
