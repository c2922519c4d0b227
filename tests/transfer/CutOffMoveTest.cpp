/*
 * Checks what a sweep does when the To folder already holds a file of the source's name. Each test
 * seeds the in-memory files, sets a fault or a link where it needs one, sweeps, and then reads the
 * files, the lists and the counters. An equal target lets a move without overwrite finish by
 * deleting the source; a different target, a source in use or a folder linked to itself must leave
 * the source in place. The journal gives the order of changes, since the final state alone cannot
 * show that flushing came before deletion.
 */
#include "FakeSweepFixture.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

// Moves without overwrite that find the source's name already in the To
// folder, on the in-memory back end whose journal shows what was changed.
using CutOffMove = FakeSweepFixture;

TEST_F(CutOffMove, AMoveCutOffAfterItsRenameIsFinishedByTheNextSweep)
{
    const std::string content(50000, 'a');
    struct Cut
    {
        const char *name;
        void (*prepare)(FakeFileSystem &files);
    };
    const Cut cuts[] = {
        {"the deletion failed", [](FakeFileSystem &files) { files.undeletable = {"/in/a.bin"}; }},
        {"the folder flush failed", [](FakeFileSystem &files) { files.flushFolderFails = true; }},
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.name);
        // Assigned in place because the ports were built on this very object. It also resets the
        // faults, the journal and the create counter of the case before.
        files = FakeFileSystem();
        files.addFolder("/out/");
        files.addFile("/in/a.bin", content);
        cut.prepare(files);
        sweep(true, false);
        ASSERT_TRUE(files.files.contains("/in/a.bin"));
        ASSERT_TRUE(files.files.contains("/out/a.bin"));
        // The lists belong to the fixture and outlive a case, so the second case also needs the
        // sweep to start its lists afresh.
        EXPECT_TRUE(toList.names.empty());

        files.undeletable.clear();
        files.flushFolderFails = false;
        files.journal.clear();
        // The counter is never reset by a sweep, so the second sweep is measured by the
        // difference.
        const int createdBefore = files.created;
        sweep(true, false);

        EXPECT_FALSE(files.files.contains("/in/a.bin"));
        EXPECT_EQ(files.files.at("/out/a.bin").content, content);
        EXPECT_EQ(fromList.names, std::vector<std::string>{"a.bin"});
        EXPECT_EQ(toList.names, std::vector<std::string>{"a.bin"});
        EXPECT_EQ(fromCount.text, "1");
        EXPECT_EQ(toCount.text, "1");
        EXPECT_EQ(toSize.text, "50.000");
        EXPECT_EQ(files.created - createdBefore, 1)
            << "only the probe of the folder pair: the target is not written again";
        // The target that is kept must be durable before the source goes.
        EXPECT_LT(journalPosition("flush contents /out/"), journalPosition("flush folder /out/"));
        EXPECT_LT(journalPosition("flush folder /out/"), journalPosition("delete /in/a.bin"));
    }
}

TEST_F(CutOffMove, ADifferentFileOfTheSameNameIsNeverTouched)
{
    const std::string source(50000, 'a');
    std::string oneByteChanged = source;
    // The change is in the last of 50000 bytes, so a comparison that stops early would take the
    // files for equal and delete the source.
    oneByteChanged[49999] = 'b';
    struct Target
    {
        const char *name;
        std::string content;
    };
    const Target targets[] = {
        {"another length", source + "a"},
        {"the same length, one byte changed", oneByteChanged},
        {"the same length, all zeros", std::string(50000, '\0')},
    };
    for (const Target &target : targets) {
        SCOPED_TRACE(target.name);
        // Adding a file replaces the whole entry, content and attributes, so no target inherits
        // anything from the one before.
        files.addFile("/in/a.bin", source);
        files.addFile("/out/a.bin", target.content, AttrReadOnly);
        files.journal.clear();

        sweep(true, false);

        EXPECT_EQ(files.files.at("/in/a.bin").content, source);
        EXPECT_EQ(files.files.at("/out/a.bin").content, target.content);
        // Setting attributes leaves no journal entry in the fake, so a read-only mark that was
        // taken off would show only here.
        EXPECT_EQ(files.files.at("/out/a.bin").attributes, std::uint32_t(AttrReadOnly));
        EXPECT_TRUE(fromList.names.empty());
        EXPECT_EQ(fromCount.text, "");
        // Steps on other names, such as a folder flush, are allowed; one that names this file is
        // not.
        for (const std::string &step : files.journal)
            EXPECT_EQ(step.find("a.bin"), std::string::npos) << step;
    }
}

TEST_F(CutOffMove, AReadOnlySourceWithItsCopyInPlaceIsRemoved)
{
    // The attributes differ from those of the copy in place, but only equal content is needed. The
    // fake takes the read-only mark off before it deletes the source.
    files.addFile("/in/a.bin", "same", AttrReadOnly | AttrHidden);
    files.addFile("/out/a.bin", "same");

    sweep(true, false);

    EXPECT_FALSE(files.files.contains("/in/a.bin"));
    EXPECT_EQ(toList.names, std::vector<std::string>{"a.bin"});
}

TEST_F(CutOffMove, ComparingALargeFileDispatchesAndShowsProgressAsItsCopyWould)
{
    // Forty whole blocks of 16384 bytes and a rest of 7 make 41 blocks.
    const std::string content(16384 * 40 + 7, 'z');
    files.addFile("/in/big.bin", content);
    // This first sweep really copies: it gives the figures to compare with and leaves the target
    // in place for the second.
    sweep(true, false);
    const int copyDispatches = ports.pump.dispatches;
    const std::vector<std::string> copyProgress = ports.status.infoHistory;
    ASSERT_EQ(toList.names, std::vector<std::string>{"big.bin"});

    files.addFile("/in/big.bin", content);
    ports.pump.dispatches = 0;
    ports.status.infoHistory.clear();
    sweep(true, false);

    EXPECT_FALSE(files.files.contains("/in/big.bin"));
    EXPECT_EQ(toList.names, std::vector<std::string>{"big.bin"});
    EXPECT_EQ(ports.pump.dispatches, copyDispatches);
    // Equal counts alone would also hold if neither sweep dispatched; four for each of the 41
    // blocks asks for at least 164.
    EXPECT_GE(ports.pump.dispatches, 4 * 41);
    EXPECT_EQ(ports.status.infoHistory, copyProgress);
}

TEST_F(CutOffMove, CopiesAndOverwritingMovesAreAsBefore)
{
    files.addFile("/in/a.bin", "same");
    files.addFile("/out/a.bin", "same");

    sweep(false, false);
    EXPECT_TRUE(fromList.names.empty()) << "a copy passes an existing name over";
    EXPECT_TRUE(files.files.contains("/in/a.bin"));

    const int createdBefore = files.created;
    sweep(true, true);
    EXPECT_GT(files.created, createdBefore) << "an overwriting move copies again";
    EXPECT_FALSE(files.files.contains("/in/a.bin"));
    EXPECT_EQ(files.files.at("/out/a.bin").content, "same");
}

TEST_F(CutOffMove, ASourceStillBeingWrittenIsNotComparedNorDeleted)
{
    files.addFile("/in/a.bin", "same");
    files.addFile("/out/a.bin", "same");
    // The contents are equal, so only this mark keeps the source: opening it as a source gives
    // EBUSY.
    files.beingWritten = {"/in/a.bin"};

    sweep(true, false);

    EXPECT_TRUE(files.files.contains("/in/a.bin"));
    EXPECT_TRUE(fromList.names.empty());
}

TEST_F(CutOffMove, AFolderMovedOntoItselfKeepsItsFiles)
{
    // The To folder is the From folder under another name: the "copy in
    // place" is the source itself.
    files.sameFolderAs["/out/"] = "/in/";
    // The link changes only the folder's identity, not the lookup of paths, so the one file has to
    // be entered under both names.
    files.addFile("/in/a.bin", "only copy");
    files.addFile("/out/a.bin", "only copy");

    sweep(true, false);

    EXPECT_TRUE(files.files.contains("/in/a.bin"));
    EXPECT_TRUE(fromList.names.empty());
}

} // namespace
} // namespace zolvarin::test
