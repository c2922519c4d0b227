/*
 * Checks the scan timer's arithmetic as pure functions, with no engine or clock. countersAt turns
 * two tick values into rounded seconds and minutes, and periodState turns those counters into the
 * remaining-time text, the elapsed flag and the gauge position. The cases sit on the ties and
 * limits where another rounding rule would give another number.
 */
#include "scan/PeriodArithmetic.h"
#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

// A tie goes to the even second: 500 ms gives 0, 1500 and 2500 ms both give 2, and 3500 ms gives
// 4.
TEST(PeriodArithmeticTest, SecondsRoundHalfToEvenOnTheWrappingTick)
{
    const struct
    {
        std::int32_t elapsed;
        std::int32_t seconds;
    } cases[] = {
        {0, 0},    {499, 0},  {500, 0},  {501, 1},  {1500, 2},   {2500, 2},
        {2501, 3}, {3500, 4}, {-499, 0}, {-500, 0}, {-1500, -2}, {-501, -1},
    };
    // The same elapsed times across the point where the counter wraps.
    for (const std::uint32_t start : {0u, 0xFFFFFF00u, 0x7FFFFFF0u}) {
        for (const auto &c : cases) {
            // The unsigned sum wraps: 0xFFFFFF00 plus 501 is 245, and the difference must still
            // count as 501 ms. A negative elapsed value puts now before start.
            const std::uint32_t now = start + std::uint32_t(c.elapsed);
            EXPECT_EQ(countersAt(now, start).seconds, c.seconds) << c.elapsed << " ms from " << start;
        }
    }
}

TEST(PeriodArithmeticTest, MinutesRoundHalfToEven)
{
    const struct
    {
        std::int32_t seconds;
        std::int32_t minutes;
    } cases[] = {{29, 0}, {30, 0}, {31, 1}, {89, 1}, {90, 2}, {150, 2}, {210, 4}, {270, 4}, {271, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(countersAt(std::uint32_t(c.seconds) * 1000, 0).minutes, c.minutes)
            << c.seconds << " s";
}

std::string sec(const std::string &number)
{
    return number + cp1251Text(u" [сек]  ");
}

std::string min(const std::string &number)
{
    return number + cp1251Text(u" [мин]  ");
}

TEST(PeriodArithmeticTest, TimeLeftOfAFiveMinutePeriod)
{
    // Minutes are left while the rounded minutes are below the period: 270 s is 4.5 min, rounds to
    // 4 and leaves 1. At 271 s it rounds to 5, so the text changes to 300 - 271 = 29 seconds.
    const struct
    {
        std::int32_t seconds;
        std::string remain;
        bool elapsed;
    } cases[] = {
        {29, min("5"), false},  {30, min("5"), false},  {31, min("4"), false},   {90, min("3"), false},
        {150, min("3"), false}, {270, min("1"), false}, {271, sec("29"), false}, {299, sec("1"), false},
        {300, sec("0"), true},  {301, sec("-1"), true},
    };
    for (const auto &c : cases) {
        const PeriodCounters counters{c.seconds, countersAt(std::uint32_t(c.seconds) * 1000, 0).minutes};
        const PeriodState state = periodState(false, 5, 300, counters);
        EXPECT_EQ(state.remain, c.remain) << c.seconds << " s";
        EXPECT_EQ(state.elapsed, c.elapsed) << c.seconds << " s";
        EXPECT_EQ(state.gaugeProgress, 300 - c.seconds);
    }
    // The same tie at 210 s in a four-minute period is past its last minute.
    EXPECT_EQ(periodState(false, 4, 240, {210, 4}).remain, sec("30"));
}

TEST(PeriodArithmeticTest, SecondsModeComparesWithTheFieldsValue)
{
    // The period ends on equality: 4 of 5 seconds is not elapsed, 5 of 5 is.
    EXPECT_EQ(periodState(true, 5, 5, {2, 0}).remain, sec("3"));
    EXPECT_FALSE(periodState(true, 5, 5, {4, 0}).elapsed);
    EXPECT_TRUE(periodState(true, 5, 5, {5, 0}).elapsed);
    EXPECT_TRUE(periodState(true, 1, 1, {1, 0}).elapsed);
    EXPECT_EQ(periodSeconds(true, 5), 5);
    EXPECT_EQ(periodSeconds(false, 5), 300);
}

} // namespace
} // namespace zolvarin::test
