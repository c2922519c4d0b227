/*
 * Runs share watching against live SMB servers, first by itself and then as the trigger of a
 * channel run. A test starts a watch with a listener, puts files on the share through an SMB
 * client, and dispatches events so that file names or reasons for a loss can reach that listener.
 * A watch that has started is not yet known to be listening, so tests that depend on a report
 * first put probe files until one comes back. The channel test adds a clock moved by hand, which
 * decides when a run falls due.
 */
#include "EventLoop.h"
#include "FakeWatcher.h"
#include "InstantFixture.h"

#include "support/ImpacketServer.h"
#include "support/SambaServer.h"
#include "support/ServiceProcess.h"
#include "watch/ShareWatchProcesses.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace zolvarin::test {
namespace {

// The watching process is the service in its watching mode.
std::unique_ptr<ShareWatchProcesses> serviceWatching()
{
    return std::make_unique<ShareWatchProcesses>(
        QString::fromStdString(ServiceProcess::serviceProgram()));
}

bool holds(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A file put on the share by an SMB client.
void putOnShare(const SambaServer &server, const TempFolder &local, const std::string &name)
{
    // The content is the file's own name, so a copy that arrives elsewhere can be checked by
    // comparing it with that name.
    local.write(name, name);
    ASSERT_EQ(server.runClient("lcd " + local.path() + "; put " + name), 0);
}

class ShareWatchProcessesTest : public WithApplication, public testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<SambaServer>();
        // A fatal failure while the server starts does not by itself leave SetUp, so the flag is
        // checked before going on.
        ASSERT_FALSE(HasFatalFailure());
        watcher = serviceWatching();
    }
    // Members are destroyed in reverse order, which would take `changes` before the watcher;
    // resetting here ends the watcher while its listener still exists.
    void TearDown() override { watcher.reset(); }

    // The server is asked for notifications by the watching process, some
    // time after the watch starts: files are put until one is reported.
    void waitUntilWatching(const RecordingChanges &changes)
    {
        // Each round uses a new name (probe0.txt, probe1.txt) and dispatches for 100 ms. A
        // reported loss also ends the loop, since further probes would then be pointless.
        for (int probe = 0; changes.names.empty() && changes.reasons.empty() && probe < 50; ++probe) {
            putOnShare(*server, local, "probe" + std::to_string(probe) + ".txt");
            dispatchFor(100);
        }
        ASSERT_FALSE(changes.names.empty()) << (changes.reasons.empty() ? "" : changes.reasons[0]);
    }

    TempFolder local;
    std::unique_ptr<SambaServer> server;
    std::unique_ptr<ShareWatchProcesses> watcher;
    RecordingChanges changes;
};

TEST_F(ShareWatchProcessesTest, AFilePutOnTheShareIsReported)
{
    const WatchStart started = watcher->watch(server->uncPath(), SambaServer::password, changes);
    ASSERT_TRUE(started.watch) << started.whyNot;
    waitUntilWatching(changes);
    putOnShare(*server, local, "fresh.txt");
    // Reports of earlier probes may still be arriving, so the name is looked for rather than the
    // reports counted.
    EXPECT_TRUE(dispatchUntil([&] { return holds(changes.names, "fresh.txt"); }));
    EXPECT_TRUE(changes.reasons.empty());
}

TEST_F(ShareWatchProcessesTest, ADroppedConnectionIsReportedLost)
{
    const WatchStart started = watcher->watch(server->uncPath(), SambaServer::password, changes);
    ASSERT_TRUE(started.watch) << started.whyNot;
    waitUntilWatching(changes);
    server->kill();
    EXPECT_TRUE(dispatchUntil([&] { return !changes.reasons.empty(); }));
    EXPECT_EQ(changes.reasons.size(), 1u);
}

TEST_F(ShareWatchProcessesTest, AShareThatCannotBeOpenedIsReportedLost)
{
    // A share name and a password are varied in turn; the second case fails on its password alone.
    const struct
    {
        const char *share;
        const char *password;
    } cases[] = {
        {"closed", SambaServer::password}, {"share", "wrong"}, {"nosuchshare", SambaServer::password}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.share);
        // A new listener for each case keeps one case's reason from satisfying the next. Declared
        // before `started`, it also outlives the watch.
        RecordingChanges listener;
        const WatchStart started = watcher->watch(server->uncPath(c.share), c.password, listener);
        ASSERT_TRUE(started.watch) << "the logon happens in the watching process";
        EXPECT_TRUE(dispatchUntil([&] { return !listener.reasons.empty(); }));
    }
}

TEST_F(ShareWatchProcessesTest, NothingIsReportedOnceTheWatchHasGone)
{
    WatchStart started = watcher->watch(server->uncPath(), SambaServer::password, changes);
    ASSERT_TRUE(started.watch) << started.whyNot;
    waitUntilWatching(changes);
    // Dropping the handle is what ends the watch. The names recorded for the probes are cleared
    // afterwards, so whatever shows up later came after the end.
    started.watch.reset();
    changes.names.clear();
    putOnShare(*server, local, "after.txt");
    // There is no event to wait for when silence is expected, so a fixed time is dispatched
    // instead.
    dispatchFor(300);
    EXPECT_TRUE(changes.names.empty());
    EXPECT_TRUE(changes.reasons.empty());
}

TEST(ShareWatchProcessesWithoutProgramTest, NothingIsWatchedAndTheReasonSaysSo)
{
    // Without a program the refusal comes back from watch() itself, so no events are dispatched
    // here, unlike a failed logon, which first yields a watch.
    ShareWatchProcesses watcher{QString()};
    RecordingChanges changes;
    const WatchStart started = watcher.watch("\\\\server\\share", "pw", changes);
    EXPECT_FALSE(started.watch);
    EXPECT_FALSE(started.whyNot.empty());
}

// A server that gives no change notification (impacket's): the watch is
// reported lost, and its channel falls back to the period.
class ShareWatchWithoutNotificationTest : public WithApplication, public testing::Test
{};

TEST_F(ShareWatchWithoutNotificationTest, TheWatchIsReportedLost)
{
    if (!ImpacketServer::isInstalled())
        GTEST_SKIP() << "python3-impacket is not installed (scripts/install-deps.sh)";
    ImpacketServer server;
    ASSERT_FALSE(HasFatalFailure());
    const auto watcher = serviceWatching();
    RecordingChanges changes;

    const WatchStart started = watcher->watch(server.uncPath(), ShareServer::password, changes);

    ASSERT_TRUE(started.watch) << "the logon happens in the watching process";
    EXPECT_TRUE(dispatchUntil([&] { return !changes.reasons.empty(); }));
    EXPECT_EQ(changes.reasons.size(), 1u);
}

// A share channel run by a file that arrives on the share.
class InstantSharesTest : public WithApplication, public InstantFixture
{
protected:
    void SetUp() override
    {
        server = std::make_unique<SambaServer>();
        ASSERT_FALSE(HasFatalFailure());
        // The server must already be running here, as its path and password become part of the
        // channel's settings.
        addChannel("S", true,
                   "ModeChan=0;Mask=*.txt; ReWrite=0; FromAddr=" + server->uncPath() + "; FromPsw="
                       + SambaServer::password + "; ToAddr=" + folder.path("out") + "; ToPsw=;");
        instant = std::make_unique<InstantChannels>(
            InstantTools{channels, options, clock, engine, local, *shares, files.settleLooks()});
    }
    void TearDown() override
    {
        // `instant` was built on `*shares`, so it has to go first.
        instant.reset();
        shares.reset();
    }

    TempFolder sent;
    std::unique_ptr<SambaServer> server;
    FakeWatcher local;
    std::unique_ptr<ShareWatchProcesses> shares = serviceWatching();
    std::unique_ptr<InstantChannels> instant;
};

TEST_F(InstantSharesTest, AFileOnTheShareTravelsWithoutWaitingForThePeriod)
{
    // With no settle time, a probe can be taken by the first run that sees it.
    files.settleLooks().setSettleTime(std::chrono::milliseconds(0));
    startScanning(*instant);
    // untilDue() stays empty until a change makes a run due, so a value shows that the share is
    // being watched.
    for (int probe = 0; !instant->untilDue() && probe < 50; ++probe) {
        putOnShare(*server, sent, "probe" + std::to_string(probe) + ".txt");
        dispatchFor(100);
    }
    ASSERT_TRUE(instant->untilDue().has_value()) << "the share was never watched";
    // Moving the clock past the gathering time makes the run due at once. However many probes were
    // put, they are gathered into one run.
    clock.advance(InstantChannels::kGatherMilliseconds);
    instant->runDue();
    EXPECT_EQ(runs("S"), 1);

    // Nothing proves a file on a share finished but its looking the same for
    // the settle time: the first run passes it over and asks to look again
    // once it would have settled.
    constexpr auto settle = std::chrono::milliseconds(300);
    files.settleLooks().setSettleTime(settle);
    putOnShare(*server, sent, "fresh.txt");
    ASSERT_TRUE(dispatchUntil([&] { return instant->untilDue().has_value(); }));
    clock.advance(InstantChannels::kGatherMilliseconds);
    instant->runDue();
    EXPECT_FALSE(folder.exists("out/fresh.txt"));
    const std::optional<int> lookAgain = instant->untilDue();
    ASSERT_TRUE(lookAgain.has_value()) << "no second look asked for";
    EXPECT_GT(*lookAgain, 0);
    EXPECT_LE(*lookAgain, settle.count() + InstantChannels::kLookAgainMarginMilliseconds);

    // The wait has to pass twice: really, for the file to settle, and on the test's clock, for the
    // run to fall due. If 250 is asked for, the thread sleeps 250 ms and the clock moves 250.
    std::this_thread::sleep_for(std::chrono::milliseconds(*lookAgain));
    clock.advance(std::uint32_t(*lookAgain));
    instant->runDue();
    EXPECT_EQ(folder.read("out/fresh.txt"), "fresh.txt");
    // Once the file has been delivered, no further look may remain scheduled.
    EXPECT_EQ(instant->untilDue(), std::nullopt);
}

} // namespace
} // namespace zolvarin::test
