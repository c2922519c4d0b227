/*
 * Tries the inotify watcher on real temporary folders, and then instant channels on top of it.
 * Reports reach a listener only while the test dispatches events, so a step changes the disk and
 * then dispatches until the expected report is there, or for a fixed time when none should come.
 * The channel tests combine these real events with a clock moved by hand, so the gathering time
 * costs no waiting.
 */
#include "EventLoop.h"
#include "FakeWatcher.h"
#include "InstantFixture.h"

#include "watch/InotifyWatcher.h"
#include "watch/WatchFailure.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

class InotifyWatcherTest : public WithApplication, public testing::Test
{
protected:
    InotifyWatcherTest()
    {
        folder.makeFolder("in");
        folder.makeFolder("elsewhere");
    }

    // The result owns the watch, and letting it go ends the watching. Declare the listener before
    // the result, so that the watch ends while its listener still exists.
    WatchStart watchIn(FolderChanges &changes) { return watcher.watch(folder.path("in"), {}, changes); }

    TempFolder folder;
    InotifyWatcher watcher;
    RecordingChanges changes;
};

TEST_F(InotifyWatcherTest, AFileWrittenInPiecesIsReportedOnceAfterItsClose)
{
    const WatchStart started = watchIn(changes);
    ASSERT_TRUE(started.watch) << started.whyNot;
    {
        std::ofstream file(folder.path("in/slow.txt"), std::ios::binary);
        for (const char *piece : {"first ", "second ", "third"}) {
            // The flush hands the piece to the kernel while the file stays open, and the
            // dispatching after it gives a report made too early the time to show.
            file << piece << std::flush;
            dispatchFor(100);
            EXPECT_TRUE(changes.names.empty()) << "reported while still open";
        }
    }
    EXPECT_TRUE(dispatchUntil([&] { return !changes.names.empty(); }));
    // A second report for the same close would add the name again and fail the comparison below.
    dispatchFor(100);
    EXPECT_EQ(changes.names, std::vector<std::string>{"slow.txt"});
}

TEST_F(InotifyWatcherTest, FilesMovedOrRenamedInAreReported)
{
    const WatchStart started = watchIn(changes);
    ASSERT_TRUE(started.watch) << started.whyNot;
    // Written outside the watched folder, so only the rename can cause the report.
    folder.write("elsewhere/moved.txt", "m");
    fs::rename(folder.path("elsewhere/moved.txt"), folder.path("in/moved.txt"));
    EXPECT_TRUE(dispatchUntil([&] { return !changes.names.empty(); }));
    EXPECT_EQ(changes.names, std::vector<std::string>{"moved.txt"});
}

TEST_F(InotifyWatcherTest, AFolderRemovedOrMovedAwayIsReportedLost)
{
    const struct
    {
        const char *how;
        std::function<void(const std::string &)> takeAway;
    } cases[] = {
        {"removed", [](const std::string &path) { fs::remove(path); }},
        {"moved away", [&](const std::string &path) { fs::rename(path, folder.path("elsewhere/in")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        folder.makeFolder("in");
        // Each case needs a fresh listener: a reason kept from the case before would end the wait
        // at once.
        RecordingChanges listener;
        const WatchStart started = watchIn(listener);
        ASSERT_TRUE(started.watch) << started.whyNot;
        c.takeAway(folder.path("in"));
        EXPECT_TRUE(dispatchUntil([&] { return !listener.reasons.empty(); }));
        // The kernel can send more than one event when a watched folder goes, yet the listener
        // must be told of the loss once.
        EXPECT_EQ(listener.reasons.size(), 1u);
    }
}

TEST_F(InotifyWatcherTest, AFolderWatchedTwiceStaysWatchedUntilBothWatchesGo)
{
    RecordingChanges second;
    WatchStart first = watchIn(changes);
    const WatchStart other = watchIn(second);
    ASSERT_TRUE(first.watch && other.watch);
    // Within one inotify instance a folder added twice has a single watch descriptor, so ending
    // the first watch must not remove it from under the second.
    first.watch.reset();
    folder.write("in/a.txt", "a");
    EXPECT_TRUE(dispatchUntil([&] { return !second.names.empty(); }));
    EXPECT_TRUE(changes.names.empty());
}

TEST_F(InotifyWatcherTest, AFolderThatIsNotThereCannotBeWatched)
{
    const WatchStart started = watcher.watch(folder.path("missing"), {}, changes);
    EXPECT_FALSE(started.watch);
    EXPECT_EQ(started.whyNot, WatchFailureText(ENOENT));
}

// Instant channels over real local folders.
class InstantLocalFoldersTest : public WithApplication, public InstantFixture
{
protected:
    InstantLocalFoldersTest() { addChannel("A", true, localChannel("0", "in", "out")); }

    bool dispatchUntilDue()
    {
        return dispatchUntil([&] { return instant.untilDue().has_value(); });
    }
    void runWhenDue()
    {
        // Waits in real time until the kernel's event has made a channel due, then moves the clock
        // on by the whole gathering time, which is enough however little of it has passed.
        ASSERT_TRUE(dispatchUntilDue());
        clock.advance(InstantChannels::kGatherMilliseconds);
        instant.runDue();
    }

    // One watch, then the kernel's limit, as `limit` says.
    int allowedWatches = 1000;
    InotifyWatcher local{[this](int descriptor, const char *path, std::uint32_t mask) {
        // Passes calls to the kernel until the allowance is used up, then fails the way the kernel
        // does at its limit. With an allowance of 1 the first call sees 1 and goes through, and
        // the next sees 0 and gets ENOSPC.
        if (allowedWatches-- <= 0) {
            errno = ENOSPC;
            return -1;
        }
        return inotify_add_watch(descriptor, path, mask);
    }};
    FakeWatcher shares;
    // Declared after the watchers and so destroyed before them: a watch it still holds ends while
    // its watcher exists.
    InstantChannels instant{{channels, options, clock, engine, local, shares, files.settleLooks()}};
};

TEST_F(InstantLocalFoldersTest, AFolderRemovedAndMadeAgainIsWatchedAgain)
{
    startScanning(instant);
    fs::remove(folder.path("in"));
    EXPECT_TRUE(dispatchUntil([&] { return logLinesWith(cp1251Text(u" -> по периоду")) == 1; }));

    folder.write("in/meanwhile.txt", "meanwhile");
    // The file came while the folder had no watch, so no event tells of it; starting the watch
    // again has to make the channel due by itself.
    instant.refresh();
    runWhenDue();
    EXPECT_EQ(folder.read("out/meanwhile.txt"), "meanwhile");

    folder.write("in/later.txt", "later");
    runWhenDue();
    EXPECT_EQ(folder.read("out/later.txt"), "later");
    EXPECT_EQ(runs("A"), 2);
}

TEST_F(InstantLocalFoldersTest, AFolderBeyondTheWatchLimitIsLeftToThePeriod)
{
    addChannel("B", true, localChannel("0", "in2", "out2"));
    folder.makeFolder("in2");
    allowedWatches = 1;
    startScanning(instant);
    // Another refresh must not log the fallback a second time.
    instant.refresh();
    EXPECT_EQ(logLinesWith(fallBackLine("B", WatchFailureText(ENOSPC))), 1);
    EXPECT_EQ(logLinesWith(cp1251Text(u" -> по периоду")), 1);

    folder.write("in/a.txt", "a");
    runWhenDue();
    EXPECT_EQ(runs("A"), 1);
    EXPECT_EQ(runs("B"), 0);
}

TEST_F(InstantLocalFoldersTest, AChannelsWritingRunsTheChannelFedByItButNotItself)
{
    // "B" copies "src" into "in", which "A" copies on into "out".
    addChannel("B", true, localChannel("0", "src", "in"));
    folder.makeFolder("src");
    startScanning(instant);
    folder.write("src/s.txt", "s");
    runWhenDue();
    EXPECT_EQ(runs("B"), 1);
    // The run of "B" has put s.txt into "in", and the report of that file is what makes "A" due.
    runWhenDue();
    EXPECT_EQ(runs("A"), 1);
    EXPECT_EQ(folder.read("out/s.txt"), "s");
    dispatchFor(200);
    EXPECT_EQ(instant.untilDue(), std::nullopt) << "neither channel's own writing runs it again";
}

} // namespace
} // namespace zolvarin::test
