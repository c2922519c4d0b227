/*
 * Tests folder sweeps whose copying is spread over several worker processes, with a Samba server
 * at one end or both. A test fills a folder, binds the share's IN or OUT to a drive, starts the
 * workers and then sweeps. Binding comes before starting, since startWorkers hands over the
 * bindings collected so far. Hooks on the event pump act in the middle of a sweep to inspect the
 * worker processes, kill one, or cut the sweep short. Afterwards the tests read the folders
 * directly and compare names and contents with what was there before.
 */
#include "smb/ShareCopyWorkers.h"
#include "ShareSweepFixture.h"
#include "platform/Error.h"
#include "platform/NetErrorCodes.h"
#include "scan/CutShortPump.h"
#include "smb/ShareCopyWorker.h"
#include "support/ServiceProcess.h"
#include "transfer/TemporaryName.h"

#include <csignal>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace zolvarin::test {
namespace {

// Copies over the share made by worker processes of the built service, on
// a real Samba server: each worker connects on its own, and the sweep must
// come out as one made file by file would.
class ShareCopyWorkersTest : public ShareSweepFixture
{
protected:
    // Connects the drive for the sweep itself and also notes path and password in `shares`, from
    // which the workers learn how to connect on their own.
    void bind(char drive, const std::string &folder)
    {
        const std::string path = server->uncPath() + "\\" + folder;
        ASSERT_EQ(ConnectNetDrive(drives, path, SambaServer::password, std::string(1, drive)), NetOk);
        shares.push_back({drive, path, SambaServer::password});
    }

    void startWorkers(int count)
    {
        workers = std::make_unique<ShareCopyWorkers>(ServiceProcess::serviceProgram(), count,
                                                     *settleLooks, shares);
        // The context gets a bare pointer while `workers` keeps the ownership, so a test that
        // replaces or ends the workers has to update both.
        context.workers = workers.get();
    }

    // The sweep's workers end, deleting what they did not rename.
    void endWorkers()
    {
        // Cleared first, so that the context does not point to destroyed workers at any moment.
        context.workers = nullptr;
        workers.reset();
    }

    // Names run from F100.BIN upwards. Each file is one byte longer than the one before and
    // repeats the next letter, so a swapped or shortened file shows in the comparison. A count of
    // 3 gives 100 times a, 101 times b and 102 times c.
    static void putFiles(const fs::path &folder, int count, std::size_t size = 100)
    {
        for (int index = 0; index < count; ++index)
            std::ofstream(folder / ("F" + std::to_string(100 + index) + ".BIN"), std::ios::binary)
                << std::string(size + std::size_t(index), char('a' + index % 26));
    }

    // Empty when it cannot be read: a process may end while it is looked at.
    static std::string fileText(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // This process's children in the copying mode.
    static std::vector<pid_t> workerProcesses()
    {
        std::vector<pid_t> found;
        std::unique_ptr<DIR, int (*)(DIR *)> processes(opendir("/proc"), closedir);
        while (const dirent *item = readdir(processes.get())) {
            // Entries of /proc that are not processes, such as "meminfo", give 0 here and are
            // dropped below.
            const pid_t pid = std::atoi(item->d_name);
            std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(status, line);
            // The program's name stands in brackets in the second field and may itself hold spaces
            // or brackets, so the last closing one is looked for. Of "42 (a b) S 7" the part read
            // on is "S 7": the state, then the parent's pid.
            const std::size_t after = line.rfind(')');
            // A process that ended since the folder was read leaves the line empty and so without
            // a bracket; it is skipped too.
            if (pid <= 0 || after == std::string::npos)
                continue;
            std::istringstream fields(line.substr(after + 2));
            std::string state;
            pid_t parent = 0;
            fields >> state >> parent;
            const std::string command = fileText("/proc/" + std::to_string(pid) + "/cmdline");
            // State Z is a process that has ended but has not been waited for, so it does not
            // count as running. The arguments in cmdline are separated by zero bytes, which
            // std::string keeps and find searches past.
            if (parent == getpid() && state != "Z"
                && command.find(kShareCopyArgument) != std::string::npos)
                found.push_back(pid);
        }
        return found;
    }

    static bool holdsTemporaries(const fs::path &folder)
    {
        for (const auto &item : fs::directory_iterator(folder))
            if (isTemporaryName(item.path().filename().string()))
                return true;
        return false;
    }

    std::vector<ShareBinding> shares;
    std::unique_ptr<ShareCopyWorkers> workers;
};

// One case of the suite. The label becomes part of the test's name, and a side that is not on the
// share is a local folder.
struct Direction
{
    const char *label;
    bool move;
    bool fromShare;
    bool toShare;
};

class ShareCopyWorkersDirectionTest : public ShareCopyWorkersTest,
                                      public testing::WithParamInterface<Direction>
{};

TEST_P(ShareCopyWorkersDirectionTest, EveryFileArrivesWholeAndIsListedAsOneByOne)
{
    const Direction direction = GetParam();
    // These are the real paths on disk, through which the test fills and reads the folders without
    // SMB; the sweep itself sees a share folder as Y: or Z:.
    const fs::path fromFolder = direction.fromShare ? server->shareFolder() / "IN" : localFolder / "in";
    const fs::path toFolder = direction.toShare ? server->shareFolder() / "OUT" : localFolder / "out";
    fs::create_directories(fromFolder);
    fs::create_directories(toFolder);
    putFiles(fromFolder, 30);
    // One of several blocks, so that workers copy side by side for a while.
    std::ofstream(fromFolder / "LARGE.BIN", std::ios::binary) << std::string(300000, 'L');
    // Taken before the sweep, because a move empties the From folder.
    const std::map<std::string, std::string> sources = contents(fromFolder);
    if (direction.fromShare)
        bind('Y', "IN");
    if (direction.toShare)
        bind('Z', "OUT");
    startWorkers(4);
    // The passwords reach the workers through their sockets alone.
    bool looked = false;
    // Runs inside the sweep, while the workers are alive. A process that ends between the two
    // reads gives an empty text, which passes the search, so `looked` is needed to show that at
    // least one worker was found.
    pump.onDispatch = [&] {
        for (const pid_t pid : workerProcesses()) {
            for (const char *part : {"/cmdline", "/environ"})
                EXPECT_EQ(fileText("/proc/" + std::to_string(pid) + part).find(SambaServer::password),
                          std::string::npos);
            looked = true;
        }
    };

    copy(direction.move, direction.fromShare ? "Y:\\" : (localFolder / "in").string(),
         direction.toShare ? "Z:\\" : (localFolder / "out").string(), "*.*");
    endWorkers();

    EXPECT_TRUE(looked) << "no worker was seen";
    EXPECT_EQ(contents(toFolder), sources);
    EXPECT_EQ(contents(fromFolder).size(), direction.move ? 0u : sources.size());
    EXPECT_FALSE(holdsTemporaries(toFolder));
    // Listed in the order the From folder gave them, on both sides.
    std::vector<std::string> listed;
    FileEntry entry;
    LocalFileSystem plain;
    for (auto files = plain.enumerate(fromFolder.string() + "/"); files->next(entry);)
        listed.push_back(entry.name);
    // After a move the From folder is empty and `listed` with it, so the order can be compared for
    // copies alone. The check that follows still ties the two lists to each other.
    if (!direction.move) {
        EXPECT_EQ(fromList.names, listed);
    }
    EXPECT_EQ(toList.names, fromList.names);
    // The sources are the 30 small files and LARGE.BIN, so the field must read 31.
    EXPECT_EQ(toCount.text, std::to_string(sources.size()));
}

// Local folder and share each appear as source and as target, and copy and move are tried twice
// each.
INSTANTIATE_TEST_SUITE_P(Directions, ShareCopyWorkersDirectionTest,
                         testing::Values(Direction{"CopyLocalToShare", false, false, true},
                                         Direction{"MoveShareToLocal", true, true, false},
                                         Direction{"MoveLocalToShare", true, false, true},
                                         Direction{"CopyShareToShare", false, true, true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ShareCopyWorkersTest, AWorkerKilledMidCopyFailsItsFileOnlyAndTheNextSweepTakesIt)
{
    const fs::path in = localFolder / "in";
    fs::create_directories(in);
    putFiles(in, 20, 200000);
    const std::map<std::string, std::string> sources = contents(in);
    bind('Z', "OUT");
    startWorkers(2);
    bool killed = false;
    // Waits for the fifth dispatch so that the sweep is under way, then kills the first worker it
    // finds, and no more than that one.
    pump.onDispatch = [&] {
        if (killed || pump.dispatches < 5)
            return;
        const std::vector<pid_t> running = workerProcesses();
        if (!running.empty()) {
            // SIGKILL cannot be caught, so the worker gets no chance to delete its temporary file.
            // That is why the comparisons below pass over temporary names.
            kill(running.front(), SIGKILL);
            killed = true;
        }
    };

    copy(true, in.string(), "Z:\\", "*.*");
    ASSERT_TRUE(killed);
    // Nothing lost, nothing torn: each file whole at one end or the other.
    std::map<std::string, std::string> both = contents(in);
    // emplace refuses a name that is already there, so a file that reached OUT must be gone from
    // the From folder.
    for (const auto &[name, content] : contents(server->shareFolder() / "OUT"))
        if (!isTemporaryName(name)) {
            EXPECT_TRUE(both.emplace(name, content).second) << name << " at both ends";
        }
    EXPECT_EQ(both, sources);
    // Fewer files than at the start means that at least one was moved although a worker was lost.
    EXPECT_LT(contents(in).size(), sources.size()) << "the other worker went on";

    pump.onDispatch = nullptr;
    // The same set of workers is used again, one of them killed, and whatever stayed behind still
    // has to arrive.
    copy(true, in.string(), "Z:\\", "*.*");
    endWorkers();
    std::map<std::string, std::string> arrived;
    for (const auto &[name, content] : contents(server->shareFolder() / "OUT"))
        if (!isTemporaryName(name))
            arrived.emplace(name, content);
    EXPECT_EQ(arrived, sources);
    EXPECT_TRUE(contents(in).empty());
}

TEST_F(ShareCopyWorkersTest, ACutShortKeepsWhatWasCopiedAndTheWorkersLeaveNoTemporaries)
{
    const fs::path in = localFolder / "in";
    fs::create_directories(in);
    putFiles(in, 40, 50000);
    const std::map<std::string, std::string> sources = contents(in);
    bind('Z', "OUT");
    startWorkers(4);
    // The exception starts inside an event dispatch, at the 40th, and the sweep has to let it
    // through to its caller.
    pump.onDispatch = [&] {
        if (pump.dispatches == 40)
            throw RunCutShort();
    };

    EXPECT_THROW(copy(true, in.string(), "Z:\\", "*.*"), RunCutShort);
    // The exception leaves the workers in place. They are ended before the folder is searched,
    // because that is when they delete their temporaries.
    endWorkers();

    const fs::path out = server->shareFolder() / "OUT";
    EXPECT_FALSE(holdsTemporaries(out));
    std::map<std::string, std::string> both = contents(in);
    for (const auto &[name, content] : contents(out))
        EXPECT_TRUE(both.emplace(name, content).second) << name << " at both ends";
    EXPECT_EQ(both, sources);
    EXPECT_EQ(toList.names.size(), contents(out).size()) << "every file moved is listed";
}

// A group's renames are all asked at once: more of them, and of their
// answers, than the sockets between the sweep and a worker hold at a time.
TEST_F(ShareCopyWorkersTest, AGroupOfManyFilesIsRenamedWithoutEitherSideWaitingForGood)
{
    const fs::path in = localFolder / "in";
    fs::create_directories(in);
    // Sizes run from 10 to 1509 bytes, so there is little data but a great many names.
    putFiles(in, 1500, 10);
    bind('Z', "OUT");
    startWorkers(2);

    copy(false, in.string(), "Z:\\", "*.*");
    endWorkers();

    EXPECT_EQ(contents(server->shareFolder() / "OUT"), contents(in));
    EXPECT_EQ(toList.names.size(), 1500u);
}

TEST_F(ShareCopyWorkersTest, ATargetThatMayNotBeWrittenEndsTheSweepAtItsFileAsOneByOne)
{
    const fs::path in = localFolder / "in";
    fs::create_directories(in);
    putFiles(in, 12);
    const fs::path out = server->shareFolder() / "OUT";
    // The order of the listing decides which files come before the refused one, so it is read from
    // the file system instead of being taken as sorted.
    std::vector<std::string> order;
    FileEntry entry;
    for (auto files = local.enumerate(in.string() + "/"); files->next(entry);)
        order.push_back(entry.name);
    // The sixth of twelve: five files come before it and six after.
    const std::string refused = order[5];
    std::ofstream(out / refused) << "kept";
    // The attribute is set once "kept" has been written, as the file could be refused to a later
    // writer; 0 means that the command succeeded.
    ASSERT_EQ(server->runClient("setmode OUT\\" + refused + " +r"), 0);
    bind('Z', "OUT");
    startWorkers(4);

    EXPECT_THROW(copy(false, in.string(), "Z:\\", "*.*"), IoError);
    endWorkers();

    // Covers indexes 0 to 5: five copied files and the refused one, which was there already. With
    // four workers, later files may have been started too, but none of them may show in OUT.
    std::set<std::string> expected(order.begin(), order.begin() + 6);
    std::set<std::string> arrived;
    for (const auto &[name, content] : contents(out))
        arrived.insert(name);
    EXPECT_EQ(arrived, expected) << "the files before the refused one, and it as it was";
    EXPECT_EQ(fileText((out / refused).string()), "kept");
}

TEST_F(ShareCopyWorkersTest, ASourceOnTheShareIsJudgedByTheSweepsOwnLooks)
{
    putFiles(server->shareFolder() / "IN", 3);
    bind('Y', "IN");
    // With an hour to wait, files written a moment ago cannot settle while the test runs.
    settleLooks->setSettleTime(std::chrono::hours(1));
    const fs::path out = localFolder / "out";
    fs::create_directories(out);
    startWorkers(2);

    copy(false, "Y:\\", out.string(), "*.*");
    EXPECT_TRUE(contents(out).empty()) << "first looks: nothing has settled";
    // The pending time is found in the object this process holds, which shows that the looks were
    // made here and not in the workers.
    EXPECT_TRUE(settleLooks->takeSoonestSettle().has_value()) << "the looks were the sweep's";

    settleLooks->setSettleTime(std::chrono::milliseconds(0));
    copy(false, "Y:\\", out.string(), "*.*");
    endWorkers();
    EXPECT_EQ(contents(out), contents(server->shareFolder() / "IN"));
}

} // namespace
} // namespace zolvarin::test
