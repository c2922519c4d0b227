#pragma once

#include <cstdint>
#include <string>

namespace zolvarin {

// Time as the program sees it; tests inject a fake.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start, a 32-bit count that wraps around.
    virtual std::uint32_t tickCount() = 0;

    // The locale's time with seconds, two spaces, the locale's short date
    // ("9:05:07  14.12.2026" in a Russian locale), in Windows-1251.
    virtual const std::string &clockText() = 0;
};

} // namespace zolvarin
