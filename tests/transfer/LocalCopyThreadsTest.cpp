#include "LocalSweepFixture.h"
#include "TransferFixture.h"

#include "platform/Error.h"
#include "platform/WriterProof.h"
#include "transfer/LocalCopyThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

// Ends a sweep from a dispatch, as Stop does.
struct CutShort
{};

// Leases for some files only: the rest are as a file system that grants
// none, or one a program of another user owns.
ReadLease leaseForEvenLengths(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_size % 2 != 0)
        return ReadLease::NotAllowed;
    return takeReadLease(fd);
}
bool onNetworkMount(int)
{
    return true;
}
constexpr SourceProbes kSomeLeases{&leaseForEvenLengths, &isOnNetworkMount};

// A local back end that proves sources as `probes` say, with copying
// threads of its own. Files settle at once: they were written a moment ago.
struct ProvedSweep
{
    explicit ProvedSweep(SourceProbes probes)
        : files(std::make_shared<SettleLooks>(std::chrono::milliseconds(0)), probes)
    {
        ports.context.workers = &threads;
    }

    LocalFileSystem files;
    TransferPorts ports{files};
    LocalCopyThreads threads{LocalCopyThreads::kThreadsBesideSweep};
};

// Sweeps over real files with the copies made on threads; a second pair
// of folders takes the same files one by one, for comparison.
class LocalCopyThreadsTest : public LocalSweepFixture
{
protected:
    LocalCopyThreadsTest() { ports.context.workers = &threads; }

    // Files of many sizes, two of them beyond what may be opened ahead of
    // the threads, and names that differ in case only.
    void makeSources(const std::string &folder)
    {
        for (int index = 0; index < 40; ++index)
            tree.write(folder + "/f" + std::to_string(index) + ".dat", contentOf(index));
        tree.write(folder + "/Same.txt", "upper");
        tree.write(folder + "/same.txt", "lower");
    }
    static std::string contentOf(int index)
    {
        const std::size_t length = index == 7 ? 5u << 20 : index == 8 ? 3u << 20 : 1 + index * 1000u;
        return std::string(length, char('a' + index % 26));
    }

    // The sweep one by one over "in2" into "out2", with lists and fields of
    // its own.
    struct SerialRun
    {
        RecordingFileList fromList, toList;
        RecordingTextField fromCount, toCount, fromSize, toSize;
    };
    void sweepOneByOne(bool moveMode, bool overwrite)
    {
        serial = {};
        TransferPorts serialPorts{files};
        (moveMode ? MoveFolder : CopyFolder)(
            serialPorts.context, overwrite, tree.path("in2"), tree.path("out2"), "*.*", serial.fromList,
            serial.toList, serial.fromCount, serial.toCount, serial.fromSize, serial.toSize);
    }
    void sweep(bool moveMode, bool overwrite) { moveMode ? move(overwrite) : copy(overwrite); }
    void moveThrough(ProvedSweep &proved, bool overwrite)
    {
        MoveFolder(proved.ports.context, overwrite, from, to, "*.*", fromList, toList, fromCount,
                   toCount, fromSize, toSize);
    }

    // Both pairs of folders afresh, with the same sources.
    void freshFolders()
    {
        for (const char *folder : {"in", "in2", "out", "out2"}) {
            fs::remove_all(tree.path(folder));
            tree.makeFolder(folder);
        }
        makeSources("in");
        makeSources("in2");
    }
    // What the sweep on threads left is what the sweep one by one left.
    void expectAsOneByOne()
    {
        EXPECT_EQ(fromList.names, serial.fromList.names);
        EXPECT_EQ(toList.names, serial.toList.names);
        expectFields(serial.fromCount.text, serial.fromSize.text, serial.toCount.text,
                     serial.toSize.text);
        EXPECT_EQ(tree.entries("in").size(), tree.entries("in2").size());
        std::vector<std::string> arrived = tree.entries("out");
        std::sort(arrived.begin(), arrived.end());
        std::vector<std::string> expected = tree.entries("out2");
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(arrived, expected) << "and so no temporary file is left";
        for (const std::string &name : arrived)
            EXPECT_EQ(tree.read("out/" + name), tree.read("out2/" + name)) << name;
    }

    LocalCopyThreads threads{LocalCopyThreads::kThreadsBesideSweep};
    SerialRun serial;
};

TEST_F(LocalCopyThreadsTest, EverySweepEndsAsItWouldOneByOne)
{
    for (const SweepKind &kind : kEveryWritingSweep) {
        SCOPED_TRACE(kind.name);
        freshFolders();
        // A file already in place, kept or replaced as overwrite says.
        tree.write("out/f3.dat", "kept");
        tree.write("out2/f3.dat", "kept");

        sweep(kind.moveMode, kind.overwrite);
        sweepOneByOne(kind.moveMode, kind.overwrite);

        expectAsOneByOne();
    }
}

// A source no lease proves goes back to the sweep, which proves it with the
// folder's watch or the looks; the threads copy it still.
TEST_F(LocalCopyThreadsTest, SourcesNoLeaseProvesAreProvedByTheSweep)
{
    const struct
    {
        const char *name;
        SourceProbes probes;
    } cases[] = {
        {"leases for some files only", kSomeLeases},
        {"a network mount", {&takeReadLease, &onNetworkMount}},
    };
    for (const auto &[name, probes] : cases) {
        SCOPED_TRACE(name);
        freshFolders();
        ProvedSweep proved(probes);

        moveThrough(proved, false);
        sweepOneByOne(true, false);

        EXPECT_TRUE(tree.entries("in").empty());
        expectAsOneByOne();
    }
}

// A file that ends the sweep where it is met: what came before it is
// finished, nothing after it is kept, no temporary file stays.
TEST_F(LocalCopyThreadsTest, AnErrorEndsTheSweepAtItsFile)
{
    for (const char *folder : {"in", "in2"})
        for (char name = 'a'; name <= 'j'; ++name)
            tree.write(std::string(folder) + '/' + name + ".txt", std::string(3000, name));
    tree.makeFolder("out/e.txt");
    tree.makeFolder("out2/e.txt");

    EXPECT_EQ(ioErrorCode([&] { move(true); }), EISDIR);
    EXPECT_EQ(ioErrorCode([&] { sweepOneByOne(true, true); }), EISDIR);

    EXPECT_EQ(toList.names, serial.toList.names);
    EXPECT_EQ(std::find(toList.names.begin(), toList.names.end(), "e.txt"), toList.names.end());
    for (char name = 'a'; name <= 'j'; ++name) {
        const std::string file = std::string(1, name) + ".txt";
        const bool listed =
            std::find(toList.names.begin(), toList.names.end(), file) != toList.names.end();
        EXPECT_EQ(tree.exists("in/" + file), !listed) << file;
        if (listed)
            EXPECT_EQ(tree.read("out/" + file), std::string(3000, name));
        else
            EXPECT_EQ(tree.exists("out/" + file), name == 'e') << file;
    }
    EXPECT_EQ(temporaryFilesIn(to), std::vector<std::string>{});
}

// Also while sources go back to the sweep to be proved there.
TEST_F(LocalCopyThreadsTest, ACutShortKeepsEveryCopyListedAndNothingTorn)
{
    const struct
    {
        const char *leases;
        SourceProbes probes;
    } kinds[] = {{"every file leased", {}}, {"some files leased", kSomeLeases}};
    for (const auto &[leases, probes] : kinds)
        for (int cutAt : {1, 5, 30}) {
            SCOPED_TRACE(testing::Message() << leases << ", cut at " << cutAt);
            for (const char *folder : {"in", "out"}) {
                fs::remove_all(tree.path(folder));
                tree.makeFolder(folder);
            }
            makeSources("in");
            std::vector<std::string> sources = tree.entries("in");
            ProvedSweep proved(probes);
            InspectingEventPump &pump = proved.ports.pump;
            pump.onDispatch = [&] {
                if (pump.dispatches == cutAt)
                    throw CutShort();
            };

            EXPECT_THROW(moveThrough(proved, true), CutShort);
            pump.onDispatch = nullptr;

            std::vector<std::string> arrived = tree.entries("out");
            for (const std::string &name : toList.names)
                EXPECT_NE(std::find(arrived.begin(), arrived.end(), name), arrived.end()) << name;
            EXPECT_EQ(temporaryFilesIn(to), std::vector<std::string>{});
            // Every file is whole on one side or the other.
            for (const std::string &name : sources) {
                const bool moved = !tree.exists("in/" + name);
                const std::string content = tree.read((moved ? "out/" : "in/") + name);
                const bool upper = name == "Same.txt", lower = name == "same.txt";
                EXPECT_EQ(content, upper   ? "upper"
                                   : lower ? "lower"
                                           : contentOf(std::stoi(name.substr(1))))
                    << name;
            }

            moveThrough(proved, true);
            EXPECT_TRUE(tree.entries("in").empty());
            EXPECT_EQ(tree.entries("out").size(), sources.size());
        }
}

} // namespace
} // namespace zolvarin::test
