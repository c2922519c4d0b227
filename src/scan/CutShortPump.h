#pragma once

#include "platform/WindowPorts.h"
#include "scan/ScanPorts.h"

#include <exception>

namespace zolvarin {

// Raised at a dispatch point of a cycle or a channel run that has been asked
// to end early. The copy in progress gives up its temporary file, what was
// copied is kept, and the run's clean-up runs on the way out.
class RunCutShort : public std::exception
{
public:
    const char *what() const noexcept override { return "the channel run was cut short"; }
};

// The window's dispatch points as a cycle and its runs see them: after each
// dispatch, a cut short asked for meanwhile ends the work in progress.
class CutShortPump : public EventPump, public EventWaiter
{
public:
    CutShortPump(EventPump &events, EventWaiter &waiter, const bool &cutShortAsked)
        : m_events(events), m_waiter(waiter), m_cutShortAsked(cutShortAsked)
    {
    }

    void processEvents() override
    {
        m_events.processEvents();
        raiseIfAsked();
    }

    void waitForEvents(int maxMilliseconds) override
    {
        m_waiter.waitForEvents(maxMilliseconds);
        raiseIfAsked();
    }

private:
    void raiseIfAsked() const
    {
        if (m_cutShortAsked)
            throw RunCutShort();
    }

    EventPump &m_events;
    EventWaiter &m_waiter;
    const bool &m_cutShortAsked;
};

} // namespace zolvarin
