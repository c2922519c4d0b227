#pragma once

#include "platform/Clock.h"

namespace zolvarin::test {

// A clock that moves only when a test moves it (or, with a step, as it is read).
class FakeClock : public Clock
{
public:
    std::uint32_t tickCount() override
    {
        const std::uint32_t now = tick;
        tick += stepPerReading;
        return now;
    }
    const std::string &clockText() override
    {
        ++textReads;
        return text;
    }

    void advance(std::uint32_t milliseconds) { tick += milliseconds; }

    std::uint32_t tick = 0;
    // Moves the clock on by this much after every reading, for code that
    // waits on it in real time.
    std::uint32_t stepPerReading = 0;
    std::string text = "9:05:07  14.12.2026";
    int textReads = 0;
};

} // namespace zolvarin::test
