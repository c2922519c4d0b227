/*
 * Checks what start, stop and tick of the scan engine do to the period, the display and the
 * status. Each test sets the clock's tick count and the typed period itself, calls the engine,
 * then compares the values the display recorded, so a countdown of minutes needs no real waiting.
 * A period is corrected only on the way into a scan; stopping shows it as it stands.
 */
#include "ScanFixture.h"

#include "platform/Encoding.h"

namespace zolvarin::test {
namespace {

class StartStopTest : public ScanFixture
{};

TEST_F(StartStopTest, StartCorrectsThePeriodAndShowsItFull)
{
    const struct
    {
        // The text and the number are set apart on purpose: "x" with number 7 must end as 1, so
        // the number alone does not decide.
        std::string typed;
        int number;
        bool seconds;
        int expectedValue;
        int gauge;
        std::u16string remain;
    } cases[] = {
        {"5", 5, false, 5, 300, u"5 [мин]  "},   {"5", 5, true, 5, 5, u"5 [сек]  "},
        {"x", 7, false, 1, 60, u"1 [мин]  "},    {"0", 0, false, 1, 60, u"1 [мин]  "},
        {"75", 75, true, 60, 60, u"60 [сек]  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        period.typed = c.typed;
        period.number = c.number;
        period.seconds = c.seconds;
        // A placeholder, so that the title check below can pass only if this start wrote the
        // title.
        display.title = "_";
        clock.tick = 777;

        engine.start();
        EXPECT_TRUE(engine.isScanning());
        EXPECT_TRUE(display.scanningShown);
        EXPECT_EQ(period.number, c.expectedValue);
        // The gauge counts seconds whatever the unit: 5 minutes give 300, while 75 seconds are
        // first cut to 60 and give 60.
        EXPECT_EQ(display.gaugeMaximum, c.gauge);
        EXPECT_EQ(display.gaugeProgress, c.gauge);
        EXPECT_EQ(display.remain, cp1251Text(c.remain));
        EXPECT_EQ(display.title, "Zolvarin");
        engine.stop();
    }
    // One showing for each of the five starts, since the fixture's display lives through the whole
    // loop.
    EXPECT_EQ(display.workPageShown, 5);
}

TEST_F(StartStopTest, StartDoesNothingMoreWhenTheWorkPageCannotBeShown)
{
    display.workPageRefused = true;
    period.typed = "75";
    period.number = 75;
    engine.start();
    EXPECT_EQ(display.workPageShown, 1);
    EXPECT_FALSE(engine.isScanning());
    EXPECT_FALSE(display.scanningShown);
    EXPECT_EQ(period.number, 75) << "the period is left as typed";
    EXPECT_EQ(display.gaugeMaximum, -1);
    clock.advance(5000);
    engine.tick();
    EXPECT_EQ(display.remain, "_") << "no period is counted";
}

TEST_F(StartStopTest, StopResetsTheCountersAndShowsTheFullPeriodWithoutCorrectingIt)
{
    period.seconds = true;
    engine.start();
    clock.advance(2000);
    engine.tick();
    EXPECT_EQ(display.gaugeProgress, 3);
    EXPECT_EQ(display.title, cp1251Text(u"Каналы : 3 [сек]  "));

    // Start would cut this 75 to 60; stop must show 75 unchanged in the gauge and the text.
    period.typed = "75";
    period.number = 75;
    engine.stop();
    EXPECT_FALSE(engine.isScanning());
    EXPECT_FALSE(display.scanningShown);
    EXPECT_EQ(display.title, "Zolvarin");
    EXPECT_EQ(display.gaugeMaximum, 75);
    EXPECT_EQ(display.gaugeProgress, 75);
    EXPECT_EQ(display.remain, cp1251Text(u"75 [сек]  "));

    // Stop while stopped does the same again.
    engine.stop();
    EXPECT_EQ(display.gaugeProgress, 75);
}

TEST_F(StartStopTest, TicksWhileStoppedOnlyRefreshTheClockAndClearTheStatus)
{
    engine.stop();
    display.title = "kept";
    display.remain = "kept";
    clock.advance(5000);
    engine.tick();
    EXPECT_EQ(status.timeHistory, std::vector<std::string>{clock.text});
    EXPECT_EQ(status.infoHistory, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(display.title, "kept");
    EXPECT_EQ(display.remain, "kept");
    EXPECT_TRUE(timer.on);
}

TEST_F(StartStopTest, TheCountDownFollowsTheTickCounterAcrossItsWrap)
{
    clock.tick = 0xFFFFFC00; // 1024 ms before the counter wraps
    period.seconds = false;
    period.setValue(5);
    engine.start();
    // Over a period of 300 seconds, 29000 ms leave 271 s, which rounds to 5 minutes, and 31000 ms
    // leave 269 s, which rounds to 4. At 271000 ms 29 s are left, shown as seconds.
    const struct
    {
        std::uint32_t elapsed;
        std::u16string remain;
    } ticks[] = {{499, u"_"}, {29000, u"5 [мин]  "}, {31000, u"4 [мин]  "}, {271000, u"29 [сек]  "}};
    for (const auto &t : ticks) {
        display.remain = "_";
        // The sum wraps at 32 bits: an elapsed 29000 sets the tick to 27976, below the starting
        // value.
        clock.tick = 0xFFFFFC00 + t.elapsed;
        engine.tick();
        EXPECT_EQ(display.remain, cp1251Text(t.remain)) << t.elapsed;
    }
    EXPECT_FALSE(folder.exists("log.txt")) << "no cycle before the period has elapsed";
}

} // namespace
} // namespace zolvarin::test
