/*
 * Drives instant channels with fake watchers and a clock moved by hand, so a test decides when
 * files are reported and how much time passes. A report makes a channel wait, untilDue gives the
 * time left, and runDue runs it through the engine; the log lines and copied files show what ran.
 * Tests call refresh after changing an option, a channel or the engine's state, to have the
 * watches brought into line with it.
 */
#include "FakeWatcher.h"
#include "InstantFixture.h"

#include "transfer/TemporaryName.h"

namespace zolvarin::test {
namespace {

class InstantChannelsTest : public InstantFixture
{
protected:
    InstantChannelsTest() { addChannel("A", true, localChannel("0", "in", "out")); }

    std::string in() const { return folder.path("in"); }
    // A file written into "in" and reported.
    void arrive(const std::string &name)
    {
        folder.write("in/" + name, name);
        // The fake watcher does not look at the disk, so the write and this report are both
        // needed. It finds the listener with at(), which throws if "in" is not being watched.
        local.arrive(in(), {name});
    }
    void runWhenDue()
    {
        const std::optional<int> due = instant.untilDue();
        // A failed ASSERT leaves only this helper; the caller goes on with its own checks.
        ASSERT_TRUE(due) << "no change waits";
        clock.advance(std::uint32_t(*due));
        instant.runDue();
    }

    FakeWatcher local;
    FakeWatcher shares;
    InstantChannels instant{{channels, options, clock, engine, local, shares, files.settleLooks()}};
};

TEST_F(InstantChannelsTest, ABurstOfFilesIsTakenByOneRun)
{
    startScanning(instant);
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        folder.write(std::string("in/") + name, name);
    // 10,000 names over most of the gathering time.
    for (int report = 0; report < 100; ++report) {
        // The names run from f0.txt to f9999.txt, and none of these files exist. Those on disk are
        // never reported, so the copied c.txt shows that a run takes what the folder holds, not
        // what the report listed.
        std::vector<std::string> names;
        for (int i = 0; i < 100; ++i)
            names.push_back("f" + std::to_string(report * 100 + i) + ".txt");
        local.arrive(in(), names);
        // Called after each report, as a wake-up might be, so that a run started before the
        // gathering time is over would be counted.
        instant.runDue();
        clock.advance(1);
    }
    EXPECT_EQ(runs("A"), 0) << "nothing runs while the burst is gathered";
    runWhenDue();
    EXPECT_EQ(runs("A"), 1);
    EXPECT_EQ(folder.read("out/c.txt"), "c.txt");
    EXPECT_EQ(instant.untilDue(), std::nullopt);
    EXPECT_EQ(pump.waits, 0) << "a changed channel runs without the pause before it";
}

TEST_F(InstantChannelsTest, AChangeDuringARunRunsTheChannelAfterIt)
{
    startScanning(instant);
    arrive("a.txt");
    bool arrivedMeanwhile = false;
    pump.atDispatch = [&] {
        // The hook can be called many times in one run. exchange returns the old value, false on
        // the first call and true afterwards, so b.txt arrives just once.
        if (std::exchange(arrivedMeanwhile, true))
            return;
        arrive("b.txt");
        clock.advance(1000);
        instant.runDue(); // as the wake-up would, inside the run
        // A change held back by a running channel must ask for a later wake-up, not an immediate
        // one; value_or turns a lost change into 0.
        EXPECT_GE(instant.untilDue().value_or(0), InstantChannels::kBusyRetryMilliseconds);
    };
    runWhenDue();
    // The hook refers to this test's locals while the pump belongs to the fixture and outlives
    // them, so it is taken off here.
    pump.atDispatch = nullptr;
    EXPECT_EQ(runs("A"), 1) << "no run inside the run";
    runWhenDue();
    EXPECT_EQ(runs("A"), 2);
    EXPECT_EQ(folder.read("out/b.txt"), "b.txt");
}

TEST_F(InstantChannelsTest, AChangeDuringACycleRunsTheChannelAfterIt)
{
    startScanning(instant);
    bool arrivedMeanwhile = false;
    pump.atDispatch = [&] {
        // Dispatches made while the engine is idle are passed over, as the file has to arrive in
        // the middle of the cycle.
        if (!engine.isBusy() || std::exchange(arrivedMeanwhile, true))
            return;
        arrive("a.txt");
        clock.advance(1000);
        instant.runDue();
    };
    elapsePeriod();
    pump.atDispatch = nullptr;
    ASSERT_TRUE(arrivedMeanwhile);
    EXPECT_EQ(runs("A"), 1) << "the cycle's run alone";
    runWhenDue();
    EXPECT_EQ(runs("A"), 2);
    const std::vector<std::string> lines = logLines();
    // The last log line has to begin with the run's own text; position 0 rules out a match further
    // along the line.
    EXPECT_EQ(lines.back().find(cp1251Text(u"    => \"To\"")), 0u)
        << "the run came after the cycle's end";
}

TEST_F(InstantChannelsTest, ADisabledChannelIsNeitherWatchedNorRun)
{
    addChannel("B", false, localChannel("0", "in2", "out2"));
    startScanning(instant);
    EXPECT_EQ(local.watched.count(folder.path("in2")), 0u);

    arrive("a.txt");
    channels.setChecked(0, false);
    // Unchecking the channel leaves its change waiting, so a due time still exists here, and it is
    // the run that has to pass the channel over.
    runWhenDue();
    EXPECT_EQ(runs("A"), 0) << "disabled while its change waited";
    instant.refresh();
    EXPECT_TRUE(local.watched.empty());
}

TEST_F(InstantChannelsTest, OnlyFilesTheMaskTakesRunAChannelNeverItsOwnWriting)
{
    channels.definitions[0] = "ModeChan=0;Mask=*.txt; ReWrite=0; FromAddr=" + in()
                              + "; FromPsw=; ToAddr=" + folder.path("out") + "; ToPsw=;";
    startScanning(instant);
    EXPECT_EQ(local.watched.size(), 1u) << "the To folder is not watched";
    const struct
    {
        std::string name;
        bool runs;
    } cases[] = {
        {freshTemporaryName(), false},
        {"a.doc", false},
        {"a.txt", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No file is written, so the reported name alone decides whether the channel becomes due.
        local.arrive(in(), {c.name});
        EXPECT_EQ(instant.untilDue().has_value(), c.runs);
        if (c.runs)
            runWhenDue();
    }
}

TEST_F(InstantChannelsTest, NothingIsWatchedWhileStoppedOrWithTheOptionOff)
{
    options.values[Option::InstantChannels] = false;
    startScanning(instant);
    EXPECT_TRUE(local.watched.empty());

    options.values[Option::InstantChannels] = true;
    instant.refresh();
    arrive("a.txt");
    engine.stop();
    // This refresh has to drop the change already waiting as well as the watch.
    instant.refresh();
    EXPECT_TRUE(local.watched.empty());
    EXPECT_EQ(instant.untilDue(), std::nullopt) << "the next cycle takes what waited";
}

TEST_F(InstantChannelsTest, ALocalFolderThatCannotBeWatchedFallsBackOnceAndIsTriedAgain)
{
    local.refusal = "no watches left";
    startScanning(instant);
    instant.refresh();
    // One start comes from startScanning's own refresh and one from the call above: a refused
    // local folder is tried at both, while its log line is written once.
    EXPECT_EQ(local.starts, 2);
    EXPECT_EQ(logLinesWith(fallBackLine("A", "no watches left")), 1);

    local.refusal.reset();
    folder.write("in/early.txt", "early");
    instant.refresh();
    ASSERT_EQ(local.watched.count(in()), 1u);
    // Nothing reported early.txt, so the channel can be due only because its watch has just
    // started.
    runWhenDue();
    EXPECT_EQ(folder.read("out/early.txt"), "early") << "what came while unwatched is taken";

    local.lose(in(), "gone");
    instant.refresh();
    EXPECT_EQ(local.watched.count(in()), 1u);
    // The folder was watched successfully in between, so this new loss gets a line of its own.
    EXPECT_EQ(logLinesWith(fallBackLine("A", "gone")), 1);
}

TEST_F(InstantChannelsTest, AShareThatCannotBeWatchedIsTriedAgainAfterTheNextCycle)
{
    addChannel("S", true,
               "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=\\\\server\\share; FromPsw=pw; ToAddr="
                   + folder.path("out") + "; ToPsw=;");
    shares.refusal = "no notifications";
    startScanning(instant);
    instant.refresh();
    // A refused share differs from a refused local folder here: the second refresh makes no new
    // try.
    EXPECT_EQ(shares.starts, 1) << "not again before a cycle";
    EXPECT_EQ(logLinesWith(fallBackLine("S", "no notifications")), 1);

    channels.setChecked(1, false); // the cycle passes it over
    elapsePeriod();
    channels.setChecked(1, true);
    shares.refusal.reset();
    instant.refresh();
    // The period that passed allows one more try, made by the refresh above, and with the refusal
    // gone it succeeds.
    EXPECT_EQ(shares.starts, 2);
    EXPECT_EQ(shares.watched.count("\\\\server\\share"), 1u);
}

TEST_F(InstantChannelsTest, AfterAnErrorEndsARunChangesWaitForTheNextCycle)
{
    // The To folder was never made, so a run of this channel ends in an error.
    channels.definitions[0] = localChannel("0", "in", "missing");
    startScanning(instant);
    arrive("a.txt");
    clock.advance(InstantChannels::kGatherMilliseconds);
    // The error leaves runDue and reaches its caller, so whoever calls it must be ready to catch.
    EXPECT_THROW(instant.runDue(), std::exception);
    arrive("b.txt");
    EXPECT_EQ(instant.untilDue(), std::nullopt) << "a failing channel is not retried on every file";

    // The cycle's error is shown in its own box.
    elapsePeriod();
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Kind::Error).size(), 1u);
    arrive("c.txt");
    // A cycle has passed, so reports count again, even though that cycle ended in an error too.
    EXPECT_TRUE(instant.untilDue().has_value());
}

} // namespace
} // namespace zolvarin::test
