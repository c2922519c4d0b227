#pragma once

#include "platform/WindowPorts.h"
#include "scan/ScanPorts.h"

#include <chrono>

namespace zolvarin {

// Dispatches the program's pending events (the window's, a signal's, a
// timer's): the points where a long copy or sweep lets the user act. A copy
// asks four times per 16 KiB block, which on a fast disk is every few
// microseconds; each real dispatch polls the system, so one that comes less
// than a millisecond after the last is passed over. The program still answers
// within a millisecond.
class QtEventPump : public EventPump, public EventWaiter
{
public:
    void processEvents() override;
    // Sleeps in an event loop of its own until the time is up.
    void waitForEvents(int maxMilliseconds) override;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kMinimumGap = std::chrono::milliseconds(1);

    Clock::time_point m_lastDispatch{};
};

} // namespace zolvarin
