#pragma once

#include "platform/Clock.h"

namespace zolvarin::test {

// A clock that moves only when a test moves it.
class FakeClock : public Clock
{
public:
    std::uint32_t tickCount() override { return tick; }
    const std::string &clockText() override
    {
        ++textReads;
        return text;
    }

    void advance(std::uint32_t milliseconds) { tick += milliseconds; }

    std::uint32_t tick = 0;
    std::string text = "9:05:07  14.12.2026";
    int textReads = 0;
};

} // namespace zolvarin::test
