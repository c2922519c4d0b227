/*
 * Runs single channels on demand and cuts runs short, using real files in a temporary folder. The
 * pump's atDispatch hook is called from inside a run, so it plays the user or timer acting while
 * the engine is busy. The tests then check the files, the status texts and the log for what the
 * run did and what it left undone.
 */
#include "ScanFixture.h"

#include "platform/Encoding.h"

#include <filesystem>

namespace zolvarin::test {
namespace {

class RunOnDemandTest : public ScanFixture
{};

TEST_F(RunOnDemandTest, RunsADisabledChannelAndLeavesItDisabled)
{
    folder.write("in/f.txt", "f");
    folder.makeFolder("out");
    addChannel("off", false, localChannel("0", "in", "out"));
    engine.runChannelNow(0);
    EXPECT_TRUE(folder.exists("out/f.txt"));
    EXPECT_FALSE(channels.isChecked(0));
    EXPECT_EQ(display.title, "\"off\"");
    EXPECT_EQ(status.infoHistory.back(), "Finish: \"off\"");
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(RunOnDemandTest, IsBusyForTheLengthOfTheRun)
{
    addChannel("a", true, localChannel("2", "in", "out"));
    bool busyDuringRun = false;
    // The flag is sticky, so one busy dispatch is enough and a later idle one cannot clear it.
    pump.atDispatch = [&] { busyDuringRun = busyDuringRun || engine.isBusy(); };
    engine.runChannelNow(0);
    EXPECT_TRUE(busyDuringRun);
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(RunOnDemandTest, APeriodThatElapsesDuringTheRunWaitsForItsEnd)
{
    folder.write("in/f.txt", "f");
    folder.makeFolder("out");
    addChannel("a", true, localChannel("0", "in", "out"));
    period.seconds = true;
    period.setValue(1);
    bool tickedDuringRun = false;
    pump.atDispatch = [&] {
        if (tickedDuringRun)
            return;
        // Set before the engine calls, so a dispatch that they cause returns at once instead of
        // starting and ticking again.
        tickedDuringRun = true;
        engine.start();
        // Five seconds against a period of one: the period has clearly elapsed while the run is
        // still going on.
        clock.advance(5000);
        engine.tick();
    };
    engine.runChannelNow(0);
    EXPECT_TRUE(tickedDuringRun);
    // The log may not exist yet, so its existence is tested first and read is skipped when it is
    // absent.
    EXPECT_FALSE(folder.exists("log.txt")
                 && folder.read("log.txt").find(cp1251Text(u"С Т А Р Т")) != std::string::npos)
        << "no cycle inside the run";

    pump.atDispatch = nullptr;
    // The clock is not advanced here. The period that ran out during the run is still due, so this
    // tick alone starts the cycle.
    engine.tick();
    EXPECT_NE(folder.read("log.txt").find(cp1251Text(u"С Т А Р Т")), std::string::npos);
}

TEST_F(RunOnDemandTest, ACutShortAbandonsTheCopyKeepsWhatWasMovedAndCleansUp)
{
    const std::string big(1 << 20, 'x');
    folder.write("in/a.bin", big);
    folder.write("in/b.bin", big);
    folder.makeFolder("out");
    addChannel("move", true, localChannel("1", "in", "out"));
    // Cuts the run short in the middle of the second file, whichever the
    // folder gives first.
    std::string firstFile;
    int cutShortCalls = 0;
    pump.atDispatch = [&] {
        // The hook steers by the latest status text, so it acts only at a dispatch where a copy
        // shows exactly 50%.
        const std::string &shown = status.infoHistory.back();
        if (shown.rfind("Copy: 50% ", 0) != 0)
            return;
        // The text ends with the five-character file name and one more character, hence five
        // characters taken from six before the end.
        if (firstFile.empty())
            firstFile = shown.substr(shown.size() - 6, 5);
        else if (shown.find(firstFile) == std::string::npos)
            engine.cutShort([&] { ++cutShortCalls; });
    };
    engine.runChannelNow(0);

    // Stays empty if no 50% text was seen; the paths below would then be meaningless, so the test
    // ends here.
    ASSERT_EQ(firstFile.size(), 5u);
    const std::string secondFile = firstFile == "a.bin" ? "b.bin" : "a.bin";
    EXPECT_EQ(cutShortCalls, 1);
    EXPECT_FALSE(engine.isBusy());
    EXPECT_EQ(folder.read("out/" + firstFile), big);
    EXPECT_FALSE(folder.exists("in/" + firstFile)) << "a file already moved has its source deleted";
    EXPECT_EQ(folder.read("in/" + secondFile), big);
    // A partial copy of the second file would also show up here, under its own or a temporary
    // name.
    for (const auto &entry : std::filesystem::directory_iterator(folder.path("out")))
        EXPECT_EQ(entry.path().filename(), firstFile) << "no temporary file is left";
    EXPECT_FALSE(display.busy);
    EXPECT_EQ(status.infoHistory.back(), "Finish: \"move\"");

    // The next run is not cut short.
    pump.atDispatch = nullptr;
    // Moves the file that the cut left in place, which shows that the request ended with the run
    // it cut.
    engine.runChannelNow(0);
    EXPECT_EQ(folder.read("out/" + secondFile), big);
}

TEST_F(RunOnDemandTest, ACutShortEndsTheCycleAtOnceWithItsStopLine)
{
    addChannel("a", true, localChannel("2", "in", "out"));
    addChannel("b", true, localChannel("2", "in", "out"));
    int cutShortCalls = 0;
    // The request comes while channel a runs, and it must end the whole cycle, not just that run:
    // b gets no line in the log.
    pump.atDispatch = [&] {
        if (display.runCaption == "\"a\"")
            engine.cutShort([&] { ++cutShortCalls; });
    };
    startAndElapseOneSecond();
    EXPECT_EQ(cutShortCalls, 1);
    EXPECT_TRUE(timer.on);
    EXPECT_EQ(folder.read("log.txt").find(cp1251Text(u"Канал : b")), std::string::npos);
    EXPECT_EQ(logLines().back(), cp1251Text(u"С Т О П")) << "the log shows where the cycle ended";
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(RunOnDemandTest, NothingToCutShortWhenIdle)
{
    int cutShortCalls = 0;
    // With no run to cut, the request is dropped: its callback is not called, and the run that
    // follows goes through to its end.
    engine.cutShort([&] { ++cutShortCalls; });
    addChannel("a", true, localChannel("2", "in", "out"));
    engine.runChannelNow(0);
    EXPECT_EQ(cutShortCalls, 0);
    EXPECT_EQ(status.infoHistory.back(), "Finish: \"a\"");
}

} // namespace
} // namespace zolvarin::test
