/*
 * Drives whole scan cycles through start and tick on a fake clock, with real files and recorded
 * window output. A tick that finds the period elapsed catches up with the folder, runs the enabled
 * channels in list order, logs them and restarts the period. Hooks in the pump and the prompter
 * act in the middle of a cycle, which is how stops, restarts, open error boxes and stray ticks are
 * tried. Results are read from the files, the log, the status history and the recorded run
 * outcomes.
 */
#include "ScanFixture.h"

#include "platform/Encoding.h"
#include "platform/Error.h"

#include <algorithm>
#include <cerrno>

namespace zolvarin::test {
namespace {

using Answer = Prompter::Answer;
using Kind = ScriptedPrompter::Shown::Kind;

// Expected texts are compared byte for byte with the log and the display, so they need the same
// CP1251 encoding.
std::string t(std::u16string_view text)
{
    return cp1251Text(text);
}

class ScanCycleTest : public ScanFixture
{};

// The empty file is neither copied nor counted, so the first channel reports one file although its
// folder holds two.
TEST_F(ScanCycleTest, ACycleRunsEveryEnabledChannelInOrderAndLogsIt)
{
    folder.write("in/a.txt", "hello");
    folder.write("in/empty.txt", "");
    folder.makeFolder("out");
    folder.write("m-in/b.txt", std::string(1234, 'b'));
    folder.makeFolder("m-out");
    addChannel(t(u"Копия"), true, localChannel("0", "in", "out"));
    addChannel(t(u"Выкл"), false, localChannel("0", "m-in", "out"));
    addChannel(t(u"Обзор"), true, localChannel("2", "in", "out"));
    addChannel(t(u"Перенос "), true, localChannel("1", "m-in", "m-out"));

    startAndElapseOneSecond();

    EXPECT_EQ(folder.read("out/a.txt"), "hello");
    EXPECT_FALSE(folder.exists("out/empty.txt"));
    EXPECT_FALSE(folder.exists("m-in/b.txt"));
    EXPECT_EQ(folder.read("m-out/b.txt").size(), 1234u);
    // Sizes are divided by 1000 with three decimals: 5 bytes read 0.005 and 1234 bytes read 1.234
    // under the KBytes label. The log keeps the trailing space of the last channel's name, while
    // the title and run caption drop it.
    const std::vector<std::string> expected = {
        t(u"Протокол создан : ") + clock.text,
        "*****************",
        "",
        t(u"С Т А Р Т"),
        t(u" > Канал : Копия  (Copy)"),
        "    => \"From\":  Files=1  Bytes=0.005",
        "    => \"To\":    Files=1  Bytes=0.005",
        t(u" > Канал : Обзор  (View)"),
        "    => \"From\":  Files=1  Bytes=0.005",
        "    => \"To\":    Files=1  Bytes=0.005",
        t(u" > Канал : Перенос   (Move)"),
        "    => \"From\":  Files=1  KBytes=1.234",
        "    => \"To\":    Files=1  KBytes=1.234",
        t(u"С Т О П"),
    };
    EXPECT_EQ(logLines(), expected);
    // The disabled channel 1 is selected too as the cycle passes it, though it does not run.
    EXPECT_EQ(channels.selections, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(display.title, t(u"\"Перенос\""));
    EXPECT_EQ(display.runCaption, t(u"\"Перенос\""));
    EXPECT_FALSE(display.busy);
    EXPECT_TRUE(timer.on);

    // The next period counts from the end of the cycle.
    clock.advance(499);
    // 499 ms rounds to 0 seconds, so no cycle is due. The pauses of the runs have already moved
    // the clock past a second, so a period counted from the cycle's start would have elapsed.
    engine.tick();
    EXPECT_EQ(logLines().size(), expected.size());
}

TEST_F(ScanCycleTest, EachRunIsRecordedWithWhatReachedItsToFolderAndTheNextCycleWithIt)
{
    folder.write("in/a.txt", "hello");
    folder.write("m-in/b.txt", std::string(1234, 'b'));
    folder.makeFolder("out");
    folder.makeFolder("m-out");
    addChannel("copy ", true, localChannel("0", "in", "out"));
    addChannel("off", false, localChannel("0", "m-in", "out"));
    addChannel("view", true, localChannel("2", "in", "out"));
    addChannel("move", true, localChannel("1", "m-in", "m-out"));
    addChannel("broken", true, localChannel("0", "in", "missing"));
    // Checked while the error box is open: by then all four enabled channels, the failing one
    // included, must have been recorded.
    prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
        EXPECT_EQ(scanFolder.runs.size(), 4u) << "recorded before the box that reports it";
    };

    period.seconds = true;
    period.setValue(1);
    engine.start();
    EXPECT_EQ(scanFolder.nextCycle, std::chrono::seconds(1));
    // Cleared so that the value checked after the cycle can only come from the restarted period,
    // not from start.
    scanFolder.nextCycle.reset();
    clock.advance(1000);
    engine.tick();

    // The disabled channel has no entry. A view moves nothing and so records zeros, and the
    // channel name is recorded without its trailing space.
    const struct
    {
        const char *channel;
        bool ok;
        std::int64_t files;
        std::uint64_t bytes;
        std::string error;
    } expected[] = {
        {"copy", true, 1, 5, ""},
        {"view", true, 0, 0, ""},
        {"move", true, 1, 1234, ""},
        {"broken", false, 0, 0, "I/O error " + std::to_string(ENOENT)},
    };
    // The loop indexes both lists, so a difference in length has to end the test here.
    ASSERT_EQ(scanFolder.runs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const RunOutcome &run = scanFolder.runs[i];
        SCOPED_TRACE(run.channel);
        EXPECT_EQ(run.channel, expected[i].channel);
        EXPECT_EQ(run.ok, expected[i].ok);
        EXPECT_EQ(run.files, expected[i].files);
        EXPECT_EQ(run.bytes, expected[i].bytes);
        EXPECT_EQ(run.error, expected[i].error);
    }
    EXPECT_EQ(scanFolder.nextCycle, std::chrono::seconds(1)) << "the period restarts after the cycle";
    engine.stop();
    EXPECT_EQ(scanFolder.nextCycle, std::nullopt);
}

TEST_F(ScanCycleTest, ARunShowsItsStagesAndPausesASecondWithoutSpinning)
{
    folder.makeFolder("in");
    folder.makeFolder("out");
    // A name of spaces only stays as it is in the status texts, becomes empty in the run caption
    // and turns into dots in the title.
    addChannel("   ", true, localChannel("0", "in", "out"));
    startAndElapseOneSecond();

    const std::vector<std::string> info = {"", "Start: \"   \"", t(u"Копирование"), "Finish: \"   \"",
                                           ""};
    EXPECT_EQ(status.infoHistory, info);
    EXPECT_EQ(display.runCaption, "\"\"");
    EXPECT_EQ(display.title, "\".....\"");
    // Ten waits of 100 ms make up the one-second pause; each wait moves the fake clock, so no real
    // time passes.
    EXPECT_EQ(pump.waits, 10) << "the pause sleeps in slices of 100 ms";
    // A sweep over an empty folder logs its lines with nothing after the labels.
    const std::vector<std::string> lines = logLines();
    // Three header lines, the start line, three lines for the channel and the stop line make
    // eight.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], "    => \"From\":  Files=  Bytes=");
    EXPECT_EQ(lines[6], "    => \"To\":    Files=  Bytes=");
}

TEST_F(ScanCycleTest, IncompleteDefinitionsArePassedOverSilently)
{
    folder.makeFolder("in");
    addChannel("no ToPsw", true,
               "ModeChan=0;Mask=*.*;ReWrite=0;FromAddr=" + folder.path("in") + ";FromPsw=;ToAddr=/tmp;");
    addChannel("empty To", true,
               "ModeChan=0;Mask=*.*;ReWrite=0;FromAddr=" + folder.path("in")
                   + ";FromPsw=;ToAddr= ;ToPsw=;");
    addChannel("no definition", true, "");
    // Leaves three names but two definitions, so the last channel has no definition at all rather
    // than an empty one.
    channels.definitions.pop_back();
    startAndElapseOneSecond();

    EXPECT_EQ(logLines(),
              (std::vector<std::string>{t(u"Протокол создан : ") + clock.text, "*****************", "",
                                        t(u"С Т А Р Т"), t(u"С Т О П")}));
    // Two entries belong to the cycle and each of the three channels adds two, even though none of
    // them reaches the log.
    EXPECT_EQ(status.infoHistory.size(), 2u + 3 * 2);
}

TEST_F(ScanCycleTest, AskingBeforeEachChannel)
{
    // Each channel copies into a folder of its own name, so the files show which channels ran.
    for (const char *name : {"yes", "no", "off", "cancel", "after"}) {
        folder.makeFolder(std::string(name) + "/in");
        folder.write(std::string(name) + "/in/f.txt", "f");
        addChannel(name, std::string(name) != "off",
                   localChannel("0", std::string(name) + "/in", std::string(name)));
    }
    options.values[Option::QBefore] = true;
    // Three answers serve four enabled channels: Cancel ends the cycle before the last one is
    // asked about.
    prompter.confirmAnswers = {Answer::Yes, Answer::No, Answer::Cancel};
    startAndElapseOneSecond();

    ASSERT_EQ(prompter.shown.size(), 3u) << "the disabled channel is not asked about";
    EXPECT_EQ(prompter.shown[0].text,
              t(u"Канал: \"yes\". Yes-Запустить,No-Пропустить, Cancel-Прервать все"));
    EXPECT_TRUE(folder.exists("yes/f.txt"));
    EXPECT_FALSE(folder.exists("no/f.txt"));
    EXPECT_FALSE(folder.exists("cancel/f.txt"));
    EXPECT_FALSE(folder.exists("after/f.txt")) << "Cancel stops the scan";
    EXPECT_FALSE(engine.isScanning());
    EXPECT_EQ(logLines().back(), t(u"С Т О П"));
    // The disabled channel is selected although no question is asked for it; index 4 is missing
    // because Cancel came first.
    EXPECT_EQ(channels.selections, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ScanCycleTest, StopDuringARunLetsItFinishAndPassesOverTheRest)
{
    folder.write("a/in/f.txt", "f");
    folder.makeFolder("a/out");
    folder.write("b/in/f.txt", "f");
    folder.makeFolder("b/out");
    addChannel("a", true, localChannel("0", "a/in", "a/out"));
    addChannel("b", true, localChannel("0", "b/in", "b/out"));
    // Stops from inside the run of a. The copy in progress must still complete, and b must not
    // begin.
    pump.atDispatch = [this] {
        if (display.runCaption == "\"a\"")
            engine.stop();
    };
    startAndElapseOneSecond();

    EXPECT_TRUE(folder.exists("a/out/f.txt"));
    EXPECT_FALSE(folder.exists("b/out/f.txt"));
    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(lines.back(), t(u"С Т О П"));
    EXPECT_EQ(display.gaugeProgress, display.gaugeMaximum) << "Stop leaves a full gauge";
}

TEST_F(ScanCycleTest, StartAfterStopInACycleRunsTheRemainingChannels)
{
    for (const char *name : {"a", "b", "c"}) {
        folder.write(std::string(name) + "/in/f.txt", "f");
        addChannel(name, true, localChannel("0", std::string(name) + "/in", name));
    }
    bool stopped = false;
    bool restarted = false;
    // The two flags let each command through once, since the hook is called at many dispatches.
    pump.atDispatch = [&] {
        if (!stopped && display.runCaption == "\"a\"") {
            stopped = true;
            engine.stop();
        } else if (stopped && !restarted && status.infoHistory.back() == "Finish: \"a\"") {
            // Start comes inside the same cycle, after a has finished. The cycle has to notice
            // that scanning is on again and go on, so c runs; nothing is asserted about b.
            restarted = true;
            engine.start();
        }
    };
    startAndElapseOneSecond();
    EXPECT_TRUE(folder.exists("a/f.txt"));
    EXPECT_TRUE(folder.exists("c/f.txt"));
    EXPECT_TRUE(engine.isScanning());
}

TEST_F(ScanCycleTest, AnErrorEndsTheCycleInOneBoxAndThePeriodCountsFromItsAnswer)
{
    folder.write("in/f.txt", "f");
    addChannel("missing", true, localChannel("0", "in", "missing"));
    // The box stays open 20 s while Timer1 fires whenever it is on.
    int boxesOpen = 0;
    // Keeps the peak count. A cycle started by a tick while the box is open would fail again, open
    // a second box inside the first and raise this to 2.
    int mostBoxesOpen = 0;
    prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
        mostBoxesOpen = std::max(mostBoxesOpen, ++boxesOpen);
        for (int second = 0; second < 20; ++second) {
            clock.advance(1000);
            // The period is one second, so if the timer were left on, every step of this loop
            // would make a new cycle due.
            if (timer.on)
                engine.tick();
        }
        --boxesOpen;
    };
    startAndElapseOneSecond();

    const std::vector<std::string> errors = {"I/O error " + std::to_string(ENOENT)};
    EXPECT_EQ(prompter.texts(Kind::Error), errors);
    EXPECT_EQ(mostBoxesOpen, 1);
    EXPECT_TRUE(timer.on) << "on again once the box is answered";
    EXPECT_FALSE(display.busy);
    EXPECT_EQ(status.infoHistory.back(), "Finish: \"missing\"")
        << "the status keeps the run's last text";
    // The error leaves the cycle before its stop line is written, unlike a normal end or a cut.
    EXPECT_NE(logLines().back(), t(u"С Т О П"));

    // The next cycle comes a full period after the answer.
    prompter.whileShown = nullptr;
    // 499 ms rounds to 0 seconds and the further 501 ms make it 1. Had the period counted from the
    // opening of the box, its 20 seconds would have made the first of these ticks run a cycle.
    clock.advance(499);
    engine.tick();
    EXPECT_EQ(prompter.texts(Kind::Error).size(), 1u);
    clock.advance(501);
    engine.tick();
    EXPECT_EQ(prompter.texts(Kind::Error).size(), 2u);
}

TEST_F(ScanCycleTest, AMissingLogFolderEndsTheCycleWithTheError)
{
    options.logName = folder.path("no-such-folder/log.txt");
    addChannel("a", true, localChannel("0", "in", "out"));
    // Looks at the timer while the box is open: it must be off then, and on again after the
    // answer.
    prompter.whileShown = [&](const ScriptedPrompter::Shown &) { EXPECT_FALSE(timer.on); };
    startAndElapseOneSecond();
    const std::vector<std::string> errors = {"I/O error " + std::to_string(ENOENT)};
    EXPECT_EQ(prompter.texts(Kind::Error), errors);
    EXPECT_TRUE(timer.on);
}

TEST_F(ScanCycleTest, UnwatchedAnErrorEndsOnlyItsRunAndTheCycleGoesOn)
{
    std::vector<std::pair<std::string, int>> reported;
    // With this handler set, a failing run is passed to it instead of to a box, and the cycle goes
    // on to the next channel.
    engine.endOnlyTheRunOnError([&](const std::string &channel, const std::exception &error) {
        // The pointer cast gives null for another kind of exception, which is then listed as -1
        // and fails the comparison.
        const auto *ioError = dynamic_cast<const IoError *>(&error);
        reported.emplace_back(channel, ioError ? ioError->code() : -1);
    });
    folder.write("in/f.txt", "f");
    folder.makeFolder("out");
    // The failing channel stands first, so the second can only run if the cycle survives the
    // error. The spaces around the name are gone when it is reported.
    addChannel(" missing ", true, localChannel("0", "in", "missing"));
    addChannel("good", true, localChannel("0", "in", "out"));
    startAndElapseOneSecond();

    EXPECT_EQ(folder.read("out/f.txt"), "f") << "the channel after the failing one ran";
    EXPECT_EQ(logLines().back(), t(u"С Т О П"));
    const std::vector<std::pair<std::string, int>> expected = {{"missing", ENOENT}};
    EXPECT_EQ(reported, expected);
    EXPECT_TRUE(prompter.texts(Kind::Error).empty());
    ASSERT_EQ(scanFolder.runs.size(), 2u);
    EXPECT_FALSE(scanFolder.runs[0].ok);
    EXPECT_TRUE(scanFolder.runs[1].ok);

    // What ends a cycle all the same is reported without a channel.
    options.logName = folder.path("no-such-folder/log.txt");
    clock.advance(1000);
    engine.tick();
    // Just one more report: the log failure ended the cycle before the failing channel could run
    // and report again.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1], std::make_pair(std::string(), ENOENT));
    EXPECT_TRUE(timer.on);
}

TEST_F(ScanCycleTest, ACycleAskedForRunsAtTheNextTickAndThePeriodCountsFromIt)
{
    folder.write("in/f.txt", "f");
    folder.makeFolder("out");
    addChannel("copy", true, localChannel("0", "in", "out"));
    period.seconds = false;
    period.setValue(60);
    engine.start();
    // One second of a 60-minute period, so this tick must not run anything. It must not catch up
    // with the folder either, as the count of 1 below shows.
    clock.advance(1000);
    engine.tick();
    EXPECT_FALSE(folder.exists("out/f.txt"));

    // Only sets the request; the copy is made by the tick that follows, far ahead of the period's
    // end.
    engine.cycleAtNextTick();
    clock.advance(1000);
    engine.tick();
    EXPECT_EQ(folder.read("out/f.txt"), "f");
    EXPECT_EQ(scanFolder.catchUps, 1);

    // Once: the next cycle comes a full period later.
    folder.write("in/g.txt", "g");
    // 59 minutes after the requested cycle is one short of the period. The further minute makes it
    // 60, and the new file is copied.
    clock.advance(59 * 60 * 1000);
    engine.tick();
    EXPECT_FALSE(folder.exists("out/g.txt"));
    clock.advance(60 * 1000);
    engine.tick();
    EXPECT_TRUE(folder.exists("out/g.txt"));
}

TEST_F(ScanCycleTest, AnEmptyListStillLogsTheCycle)
{
    startAndElapseOneSecond();
    const std::vector<std::string> lines = logLines();
    // The three header lines, then start and stop with nothing between them.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], t(u"С Т А Р Т"));
    EXPECT_EQ(lines[4], t(u"С Т О П"));
}

} // namespace
} // namespace zolvarin::test
