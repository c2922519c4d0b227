/*
 * Dispatches Qt's pending events, passing over calls that come too soon, and waits in an event
 * loop.
 */
#include "scan/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace zolvarin {

void QtEventPump::processEvents()
{
    const Clock::time_point now = Clock::now();
    if (now - m_lastDispatch < kMinimumGap)
        return;
    QCoreApplication::processEvents();
    // Read again, so time spent in handlers does not count towards the gap.
    m_lastDispatch = Clock::now();
}

void QtEventPump::waitForEvents(int maxMilliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(maxMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    m_lastDispatch = Clock::now();
}

} // namespace zolvarin
