#include "TransferFixture.h"

#include "platform/LocalFileSystem.h"
#include "support/TempFolder.h"
#include "transfer/FileCopy.h"
#include "transfer/FolderSweeps.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zolvarin::test {
namespace {

constexpr uid_t kNobody = 65534;

uid_t ownerOf(const std::string &path)
{
    struct stat info
    {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_uid;
}

// A copy killed part-way (a crash, a power cut of the process) in a child
// process: what it leaves must never look like a finished file.
class KilledCopy : public testing::Test
{
protected:
    KilledCopy()
    {
        tree.write("in/data.bin", content);
        tree.makeFolder("out");
    }

    // Runs the copy in a child that dies by SIGKILL after the given number
    // of dispatches, that is in the middle of the blocks.
    void copyAndKillAfter(int dispatches)
    {
        EXPECT_EXIT(
            {
                LocalFileSystem files;
                TransferPorts ports(files);
                ports.pump.onDispatch = [&] {
                    if (ports.pump.dispatches == dispatches)
                        std::raise(SIGKILL);
                };
                CopyFileWithProgress(ports.context, tree.path("in/data.bin"), tree.path("out/data.bin"));
                std::exit(0);
            },
            testing::KilledBySignal(SIGKILL), "");
    }

    TempFolder tree;
    const std::string content = std::string(200000, 'n');
};

TEST_F(KilledCopy, ExistingTargetStaysAsItWas)
{
    tree.write("out/data.bin", "the previous version");

    copyAndKillAfter(20);

    EXPECT_EQ(tree.read("out/data.bin"), "the previous version");
    EXPECT_EQ(tree.read("in/data.bin"), content);
    EXPECT_EQ(temporaryFilesIn(tree.path("out")).size(), 1u) << "the child should have died while writing";
}

TEST_F(KilledCopy, NewTargetIsNotThereAndTheNextRunCopiesIt)
{
    copyAndKillAfter(20);
    ASSERT_FALSE(tree.exists("out/data.bin"));

    // The next run with overwrite off neither lists the crash's leftover nor
    // passes the file over: it copies it under a name of its own.
    LocalFileSystem files;
    TransferPorts ports(files);
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
    ViewFolder(ports.context, tree.path("out"), "*.*", toList, toCount, toSize);
    EXPECT_TRUE(toList.names.empty());

    CopyFolder(ports.context, false, tree.path("in"), tree.path("out"), "*.*", fromList, toList,
               fromCount, toCount, fromSize, toSize);

    EXPECT_EQ(toList.names, std::vector<std::string>{"data.bin"});
    EXPECT_EQ(tree.read("out/data.bin"), content);
    EXPECT_EQ(temporaryFilesIn(tree.path("out")).size(), 1u) << "only the leftover";
}

// Moves the .bin files of in/ to out/, overwrite off, in a program that
// remembers its leftover looks in `leftovers`; kills the process at the
// given dispatch when there is one.
std::vector<std::string> moveBinFiles(const TempFolder &tree, LeftoverTemporaries &leftovers,
                                      int killAt = -1)
{
    LocalFileSystem files;
    TransferPorts ports(files);
    const TransferContext context{files,         ports.clock, ports.status,     ports.pump,
                                  ports.options, leftovers,   ports.passedOver};
    ports.pump.onDispatch = [&] {
        if (ports.pump.dispatches == killAt)
            std::raise(SIGKILL);
    };
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
    MoveFolder(context, false, tree.path("in"), tree.path("out"), "*.bin", fromList, toList, fromCount,
               toCount, fromSize, toSize);
    return toList.names;
}

TEST_F(KilledCopy, MoveKilledPartWayThroughAGroupLosesNothingAndItsLeftoversGoOnceIdle)
{
    // As root, copies of another user's files are given that user: the
    // leftovers are then not the program's user's, yet its own.
    const bool asRoot = ::geteuid() == 0;
    const std::vector<std::string> names{"a.bin", "b.bin", "c.bin"};
    for (const std::string &name : names) {
        tree.write("in/" + name, content + name);
        if (asRoot) {
            ASSERT_EQ(::chown(tree.path("in/" + name).c_str(), kNobody, kNobody), 0);
        }
    }
    tree.write("in/data.bin", ""); // takes no part
    // A file of 200,000 bytes takes 57 dispatches: die in the third copy,
    // with the first two waiting in their group.
    LeftoverTemporaries killedProgram;
    EXPECT_EXIT((moveBinFiles(tree, killedProgram, 2 * 57 + 20), std::exit(0)),
                testing::KilledBySignal(SIGKILL), "");

    for (const std::string &name : names) {
        EXPECT_EQ(tree.read("in/" + name), content + name)
            << "no source goes before its copy is durable";
        EXPECT_FALSE(tree.exists("out/" + name)) << "a waiting copy is not under its name yet";
    }
    const std::vector<std::string> leftovers = temporaryFilesIn(tree.path("out"));
    ASSERT_EQ(leftovers.size(), 3u) << "the child died too late";
    if (asRoot) {
        const auto ownedByNobody = [&](const std::string &name) {
            return ownerOf(tree.path("out/" + name)) == kNobody;
        };
        EXPECT_TRUE(std::any_of(leftovers.begin(), leftovers.end(), ownedByNobody));
    }

    constexpr auto idle = std::chrono::milliseconds(100);
    LeftoverTemporaries restartedProgram(idle);
    EXPECT_EQ(moveBinFiles(tree, restartedProgram), names);
    for (const std::string &name : names) {
        EXPECT_EQ(tree.read("out/" + name), content + name);
        EXPECT_FALSE(tree.exists("in/" + name));
    }
    EXPECT_EQ(temporaryFilesIn(tree.path("out")), leftovers) << "not known idle at the first look";

    std::this_thread::sleep_for(2 * idle);
    EXPECT_EQ(moveBinFiles(tree, restartedProgram), std::vector<std::string>{});
    EXPECT_EQ(temporaryFilesIn(tree.path("out")), std::vector<std::string>{});
}

} // namespace
} // namespace zolvarin::test
