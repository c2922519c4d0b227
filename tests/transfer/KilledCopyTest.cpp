#include "TransferFixture.h"

#include "platform/LocalFileSystem.h"
#include "support/TempFolder.h"
#include "transfer/FileCopy.h"
#include "transfer/FolderSweeps.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <csignal>

namespace zolvarin::test {
namespace {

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
    const std::string temporary = "out/" + temporaryNameFor("data.bin");
};

TEST_F(KilledCopy, ExistingTargetStaysAsItWas)
{
    tree.write("out/data.bin", "the previous version");

    copyAndKillAfter(20);

    EXPECT_EQ(tree.read("out/data.bin"), "the previous version");
    EXPECT_EQ(tree.read("in/data.bin"), content);
    EXPECT_TRUE(tree.exists(temporary)) << "the child should have died while writing";
}

TEST_F(KilledCopy, NewTargetIsNotThereAndTheNextRunCopiesIt)
{
    copyAndKillAfter(20);
    ASSERT_FALSE(tree.exists("out/data.bin"));

    // The next run with overwrite off neither lists the crash's leftover nor
    // passes the file over; it copies it and the leftover is gone.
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
    EXPECT_FALSE(tree.exists(temporary));
}

} // namespace
} // namespace zolvarin::test
