/*
 * Runs sweeps against an in-memory file system that can be told to fail at a chosen point. Each
 * test adds files, sets up a fault or an odd entry, runs a sweep and then checks the lists, the
 * totals and the files that remain. The sweeps write totals as thousands of bytes with three
 * decimals, so 100 bytes read "0.100". The fake also counts the files it creates, which shows
 * whether a passed-over source cost a target.
 */
#include "FakeFileSystem.h"
#include "TransferFixture.h"

#include "platform/Error.h"
#include "transfer/FileCopy.h"
#include "transfer/FolderSweeps.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

// Sweeps over the in-memory back end, for faults a real disk cannot
// produce on demand. Its enumeration gives names in byte order.
class SweepFaults : public testing::Test
{
protected:
    // Before its first copy a sweep creates (and deletes) one probe file in
    // the To folder, to learn whether it is the From folder under another name.
    static constexpr int kProbe = 1;

    SweepFaults()
    {
        files.addFolder("/in/");
        files.addFolder("/out/");
    }

    // Both functions take the same arguments, so the mode just picks one. Overwriting is on unless
    // a test turns it off.
    void sweep(bool moveMode, bool overwrite = true)
    {
        (moveMode ? MoveFolder : CopyFolder)(ports.context, overwrite, "/in", "/out", "*.*", fromList,
                                             toList, fromCount, toCount, fromSize, toSize);
    }

    FakeFileSystem files;
    // Keeps a reference to the file system above, which therefore has to be declared first.
    TransferPorts ports{files};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

TEST_F(SweepFaults, CopyCutShortLeavesNoFileThatALaterRunWouldPassOver)
{
    files.addFile("/in/a.bin", std::string(40000, 'a'));
    files.addFile("/in/b.bin", std::string(100, 'b'));
    // Too little for the 40000 bytes of a.bin but enough for the 100 of b.bin, so the sweep must
    // go on after the failed copy.
    files.diskSpace = 30000;

    sweep(false, false);

    EXPECT_EQ(toList.names, std::vector<std::string>{"b.bin"});
    EXPECT_FALSE(files.files.contains("/out/a.bin"));
    EXPECT_EQ(files.temporariesIn("/out/"), std::vector<std::string>{});
    EXPECT_EQ(fromCount.text, "1");
    EXPECT_EQ(toSize.text, "0.100");

    // With room again and overwriting off, the second run passes over b.bin, which is already
    // there, and takes a.bin. A partial a.bin left by the first run would have been passed over
    // too.
    files.diskSpace.reset();
    sweep(false, false);
    EXPECT_EQ(toList.names, std::vector<std::string>{"a.bin"});
    EXPECT_EQ(files.files.at("/out/a.bin").content, std::string(40000, 'a'));
}

TEST_F(SweepFaults, MoveKeepsASourceWhoseCopyFailed)
{
    files.addFile("/in/a.bin", std::string(40000, 'a'));
    // The fault falls inside the 40000 bytes, so the copy breaks off after it has begun.
    files.readFailsAfter = 16384;

    sweep(true);

    EXPECT_EQ(files.files.at("/in/a.bin").content, std::string(40000, 'a'));
    EXPECT_FALSE(files.files.contains("/out/a.bin"));
    // A source whose copy failed is not listed, and with no file treated the count is empty text,
    // not "0".
    EXPECT_TRUE(fromList.names.empty());
    EXPECT_EQ(fromCount.text, "");
}

TEST_F(SweepFaults, MoveWhoseDeletionFailsListsTheFileOnTheFromSideOnly)
{
    files.addFile("/in/held.txt", "12", AttrArchive | AttrReadOnly);
    files.addFile("/in/free.txt", "345");
    files.undeletable.insert("/in/held.txt");

    sweep(true);

    // The From side counts both files, 2 + 3 = 5 bytes, and the To side counts free.txt with its
    // 3. The copy of held.txt stays in the To folder although the To list leaves it out.
    EXPECT_EQ(fromList.names, (std::vector<std::string>{"free.txt", "held.txt"}));
    EXPECT_EQ(toList.names, std::vector<std::string>{"free.txt"});
    EXPECT_EQ(fromCount.text, "2");
    EXPECT_EQ(fromSize.text, "0.005");
    EXPECT_EQ(toCount.text, "1");
    EXPECT_EQ(toSize.text, "0.003");
    EXPECT_TRUE(files.files.contains("/in/held.txt"));
    EXPECT_EQ(files.files.at("/in/held.txt").attributes, AttrArchive); // reset before the deletion
    EXPECT_TRUE(files.files.contains("/out/held.txt"));
    EXPECT_FALSE(files.files.contains("/in/free.txt"));
}

TEST_F(SweepFaults, SourceThatVanishedAfterListingIsPassedOver)
{
    files.addFile("/in/a.txt", "a");
    files.addFile("/in/b.txt", "b");
    // The sweep still finds this name when it lists the folder, but the file is gone when it comes
    // to open it.
    files.vanishBeforeOpen.insert("/in/a.txt");

    sweep(true);

    EXPECT_EQ(fromList.names, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(toList.names, std::vector<std::string>{"b.txt"});
    // One probe and the target of b.txt: nothing was created for the vanished file, so a source
    // has to be opened before its target is made.
    EXPECT_EQ(files.created, kProbe + 1);
}

TEST_F(SweepFaults, TargetThatCannotBeCreatedEndsTheSweepAtThatFile)
{
    files.addFile("/in/a.txt", "a");
    files.addFile("/in/b.txt", "b");
    files.addFile("/in/c.txt", "c");
    // Even with overwriting on, this read-only target cannot be replaced, and it sits between a
    // file that works and one that would.
    files.addFile("/out/b.txt", "old", AttrReadOnly);

    EXPECT_THROW(sweep(true), IoError);

    EXPECT_EQ(fromList.names, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(toList.names, std::vector<std::string>{"a.txt"});
    // The move of a.txt is carried through, its source deleted, although the exception ends the
    // sweep at the next file.
    EXPECT_FALSE(files.files.contains("/in/a.txt"));
    EXPECT_TRUE(files.files.contains("/in/b.txt"));
    EXPECT_TRUE(files.files.contains("/in/c.txt"));
    EXPECT_FALSE(files.files.contains("/out/c.txt"));
    // A sweep ended by an exception shows no totals, not even for the file it finished.
    for (const RecordingTextField *field : {&fromCount, &toCount, &fromSize, &toSize})
        EXPECT_EQ(field->text, "");
}

TEST_F(SweepFaults, EventsAreDispatchedOnlyForTreatedFiles)
{
    // However often the copy itself dispatches, the sweep adds one per
    // copied file and a move one more per removed source; files it passes
    // over add none.
    files.addFile("/in/copied", "1");
    // Measures how often one copy of this file dispatches by itself, so the checks below do not
    // depend on that number.
    ASSERT_TRUE(CopyFileWithProgress(ports.context, "/in/copied", "/out/copied"));
    const int copyDispatches = ports.pump.dispatches;
    ports.pump.dispatches = 0;
    ports.clock.textReads = 0;
    // With overwriting off, a target left from the measurement would make the sweep pass over the
    // file.
    files.files.erase("/out/copied");
    // The empty file and the one whose target exists are the two that are passed over, so "copied"
    // alone may add dispatches.
    files.addFile("/in/empty", "");
    files.addFile("/in/kept", "2");
    files.addFile("/out/kept", "exists");

    sweep(false, false);
    EXPECT_EQ(ports.pump.dispatches, copyDispatches + 1);

    // The count of clock readings is not reset here, so the sum at the end covers both sweeps.
    ports.pump.dispatches = 0;
    files.files.erase("/out/copied");
    sweep(true, false);
    EXPECT_EQ(ports.pump.dispatches, copyDispatches + 2);
    EXPECT_EQ(ports.clock.textReads, 2 * 2 + 2 * 2); // per listed file, plus per copied block
}

TEST_F(SweepFaults, UnsafeNamesFromABackEndArePassedOver)
{
    // Entered straight into the map, so the listing can hand the sweep names that are no plain
    // file names. Of the four, "ok.txt" alone is copied, which makes one created file besides the
    // probe.
    for (const char *name : {"..", ".", "dir\\evil.txt", "ok.txt"})
        files.files[std::string("/in/") + name] = FakeFileSystem::File{"data"};

    sweep(false);

    EXPECT_EQ(toList.names, std::vector<std::string>{"ok.txt"});
    EXPECT_EQ(files.created, kProbe + 1);
}

TEST_F(SweepFaults, TotalsBeyondTwoGigabytesShowTrueSize)
{
    // Widened before the shift, because 3 << 30 is 3221225472 and does not fit a 32-bit int.
    const std::int64_t threeGiB = std::int64_t(3) << 30;
    // The third value gives the file a size without any content, which is enough for a view. Two
    // of them make 6442450944 bytes, more than 32 bits can hold, shown as "6442450.944".
    files.files["/in/a.bin"] = FakeFileSystem::File{"", AttrArchive, threeGiB};
    files.files["/in/b.bin"] = FakeFileSystem::File{"", AttrArchive, threeGiB};

    ViewFolder(ports.context, "/in", "*.bin", fromList, fromCount, fromSize);

    EXPECT_EQ(fromCount.text, "2");
    EXPECT_EQ(fromSize.text, "6442450.944");
}

} // namespace
} // namespace zolvarin::test
