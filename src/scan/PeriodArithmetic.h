#pragma once

#include <cstdint>
#include <string>

namespace zolvarin {

// The counting of the scan period, apart from any display.

// Milliseconds from `start` to `now` on the 32-bit tick counter that wraps,
// as a signed number.
std::int32_t elapsedMilliseconds(std::uint32_t now, std::uint32_t start);

// numerator / denominator rounded to the nearest integer, a tie going to the
// even neighbour. The denominator is positive.
std::int32_t roundHalfEven(std::int32_t numerator, std::int32_t denominator);

// The counters of a period at one moment.
struct PeriodCounters
{
    std::int32_t seconds = 0; // CycleSeconds
    std::int32_t minutes = 0; // CycleMinutes
};
PeriodCounters countersAt(std::uint32_t now, std::uint32_t periodStart);

// How a period of `value` minutes or seconds looks at the given counters:
// the gauge's progress (the seconds left, which the gauge holds within its
// range), the time left with its unit, and whether the period has elapsed.
struct PeriodState
{
    int gaugeMaximum = 0;
    int gaugeProgress = 0;
    std::string remain; // Windows-1251
    bool elapsed = false;
};
PeriodState periodState(bool inSeconds, int value, int gaugeMaximum, PeriodCounters counters);

// The gauge's maximum for a period: its length in seconds.
int periodSeconds(bool inSeconds, int value);

// The text after the number of the time left: " [сек]  " or " [мин]  ".
std::string remainSuffix(bool inSeconds);

} // namespace zolvarin
