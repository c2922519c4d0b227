#include "ScanFixture.h"

#include "platform/Encoding.h"

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

class ScanLockTest : public ScanFixture
{
protected:
    ScanLockTest()
    {
        folder.write("in/a.txt", "hello");
        folder.makeFolder("out");
        addChannel("copy", true, localChannel("0", "in", "out"));
    }
};

TEST_F(ScanLockTest, StartAndRunNowAreRefusedWhileAnotherProgramScansTheFolder)
{
    scanFolder.refusal = "taken by 4242";
    const struct
    {
        const char *what;
        std::function<void(ScanEngine &)> command;
    } commands[] = {
        {"Start", [](ScanEngine &engine) { engine.start(); }},
        {"run now", [](ScanEngine &engine) { engine.runChannelNow(0); }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.what);
        prompter.shown.clear();
        c.command(engine);
        EXPECT_FALSE(engine.isScanning());
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].kind, Kind::Error);
        EXPECT_EQ(prompter.shown[0].text, "taken by 4242");
    }
    // Nothing of a Start or a run happened.
    EXPECT_EQ(display.title, "_");
    EXPECT_EQ(display.workPageShown, 0);
    EXPECT_FALSE(folder.exists("out/a.txt"));
    EXPECT_FALSE(folder.exists("log.txt"));
}

TEST_F(ScanLockTest, TheLockIsHeldFromStartUntilTheStoppedScanHasLetGo)
{
    period.seconds = true;
    period.setValue(1);
    engine.start();
    EXPECT_TRUE(scanFolder.held);

    // Stop in the middle of the run: the run goes on with the folder still
    // held, and lets it go when the cycle is over.
    bool heldAfterStop = false;
    pump.atDispatch = [&] {
        if (!engine.isScanning() || !display.busy)
            return;
        engine.stop();
        heldAfterStop = scanFolder.held;
    };
    clock.advance(1000);
    engine.tick();
    EXPECT_TRUE(heldAfterStop);
    EXPECT_EQ(folder.read("out/a.txt"), "hello");
    EXPECT_FALSE(scanFolder.held);

    pump.atDispatch = {};
    engine.runChannelNow(0);
    EXPECT_EQ(scanFolder.takes, 2);
    EXPECT_FALSE(scanFolder.held);
}

TEST_F(ScanLockTest, EachCycleFirstTakesInWhatOtherProgramsSaved)
{
    // Another program added a channel since the last cycle.
    folder.write("in2/b.txt", "world");
    scanFolder.atCatchUp = [&] {
        if (channels.nameCount() == 1)
            addChannel("added", true, localChannel("0", "in2", "out"));
    };
    startAndElapseOneSecond();
    EXPECT_EQ(scanFolder.catchUps, 1);
    EXPECT_EQ(folder.read("out/b.txt"), "world");

    // Settings taken in with it may change the period: the next one counts it.
    period.setValue(3);
    clock.advance(2000);
    engine.tick();
    EXPECT_EQ(scanFolder.catchUps, 1);
    clock.advance(1000);
    engine.tick();
    EXPECT_EQ(scanFolder.catchUps, 2);
}

} // namespace
} // namespace zolvarin::test
