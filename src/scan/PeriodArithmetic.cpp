/*
 * Turns tick counts into the countdown of a scan period, keeping no state of its own. countersAt
 * gives the rounded time since the period began, and periodState makes the gauge, the text and the
 * end test from it.
 */
#include "scan/PeriodArithmetic.h"

#include "platform/Encoding.h"

namespace zolvarin {

std::int32_t elapsedMilliseconds(std::uint32_t now, std::uint32_t start)
{
    // Unsigned subtraction carries over the wrap: from 4294967290 to 10 is 16.
    return static_cast<std::int32_t>(now - start);
}

std::int32_t roundHalfEven(std::int32_t numerator, std::int32_t denominator)
{
    // Floor division first, so negative numbers round the same way.
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // For -1500 / 1000 the division gives -1 and -500, corrected to -2 and 500; the tie then stays
    // at the even -2.
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        ++quotient;
    return static_cast<std::int32_t>(quotient);
}

PeriodCounters countersAt(std::uint32_t now, std::uint32_t periodStart)
{
    PeriodCounters counters;
    counters.seconds = roundHalfEven(elapsedMilliseconds(now, periodStart), 1000);
    // Rounded from the rounded seconds: 89500 ms is 90 s, and so 2 minutes.
    counters.minutes = roundHalfEven(counters.seconds, 60);
    return counters;
}

int periodSeconds(bool inSeconds, int value)
{
    return inSeconds ? value : 60 * value;
}

std::string remainSuffix(bool inSeconds)
{
    return cp1251Text(inSeconds ? u" [сек]  " : u" [мин]  ");
}

PeriodState periodState(bool inSeconds, int value, int gaugeMaximum, PeriodCounters counters)
{
    PeriodState state;
    state.gaugeMaximum = gaugeMaximum;
    state.gaugeProgress = gaugeMaximum - counters.seconds;
    if (inSeconds) {
        state.remain = std::to_string(value - counters.seconds) + remainSuffix(true);
        state.elapsed = counters.seconds >= value;
    } else {
        // With 2 minutes set and 90 seconds gone, no whole minute is left, so the text changes to
        // 30 seconds.
        const int minutesLeft = value - counters.minutes;
        state.remain = minutesLeft > 0
                           ? std::to_string(minutesLeft) + remainSuffix(false)
                           : std::to_string(60 * value - counters.seconds) + remainSuffix(true);
        state.elapsed = counters.seconds >= gaugeMaximum;
    }
    return state;
}

} // namespace zolvarin
