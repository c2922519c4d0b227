/*
 * Sweeps folders in which another program is writing a source before, during or after its copy.
 * The fake knows a writer in two ways: a mark that the file is open for writing, and a stamp that
 * changes with the content. Both are set by the tests, either between two sweeps or from a hook on
 * the event pump, which runs in the middle of a copy. A source in use must be passed over, one
 * that changes while it is copied must leave no target, and one that changes after its copy must
 * not be deleted.
 */
#include "FakeSweepFixture.h"

#include "platform/PathParts.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

// Sources that another program is writing, on the in-memory back end: it
// says which files are open for writing elsewhere and sees every change.
class FilesInUse : public FakeSweepFixture
{
protected:
    bool inFolder(const std::string &path) const { return files.files.contains(path); }
    // Looks in both folders, so a leftover on the source side is found too.
    bool temporaryLeft() const
    {
        return !files.temporariesIn("/in/").empty() || !files.temporariesIn("/out/").empty();
    }
};

TEST_F(FilesInUse, AFileStillBeingWrittenIsTakenWholeOnlyOnceItsWriterIsDone)
{
    for (const SweepKind &kind : kEveryWritingSweep) {
        SCOPED_TRACE(kind.name);
        // Removes the files only; the two folders were entered by the fixture and have to stay.
        files.files.clear();
        files.addFile("/in/report.dat", std::string(40000, 'r'));
        files.addFile("/in/done.dat", "done");
        files.beingWritten = {"/in/report.dat"};

        sweep(kind.moveMode, kind.overwrite);

        // The file in use must not stop the sweep: the other one is still taken.
        EXPECT_EQ(fromList.names, std::vector<std::string>{"done.dat"});
        EXPECT_EQ(fromCount.text, "1");
        EXPECT_FALSE(inFolder("/out/report.dat"));
        EXPECT_EQ(files.files.at("/in/report.dat").content, std::string(40000, 'r'));
        EXPECT_FALSE(temporaryLeft());

        // The writer adds 30000 bytes, so the file is whole only at 70000; a target of 40000 would
        // be a part of it.
        files.files.at("/in/report.dat").content += std::string(30000, 's');
        files.beingWritten.clear();
        // After a copy this file is still there and an overwriting sweep would list it again.
        // After a move it is already gone, and erasing it does nothing.
        files.files.erase("/in/done.dat");
        sweep(kind.moveMode, kind.overwrite);

        EXPECT_EQ(fromList.names, std::vector<std::string>{"report.dat"});
        ASSERT_TRUE(inFolder("/out/report.dat"));
        EXPECT_EQ(files.files.at("/out/report.dat").content,
                  std::string(40000, 'r') + std::string(30000, 's'));
        EXPECT_EQ(inFolder("/in/report.dat"), !kind.moveMode);
    }
}

TEST_F(FilesInUse, ACopyWhoseSourceChangesOnTheWayIsAbandoned)
{
    struct Change
    {
        const char *name;
        void (*apply)(std::string &content);
    };
    // The first change shows in the length and the second only in the hash of the content. The
    // third has no function and sets the mark instead, leaving the content alone.
    const Change changes[] = {
        {"it grows", [](std::string &content) { content += "more"; }},
        {"the same length, new content", [](std::string &content) { content[1] = 'X'; }},
        {"another program opens it for writing", nullptr},
    };
    for (const Change &change : changes) {
        for (const bool moveMode : {false, true}) {
            SCOPED_TRACE(std::string(change.name) + (moveMode ? ", move" : ", copy"));
            files.files.clear();
            files.beingWritten.clear();
            files.addFile("/in/a.bin", std::string(100000, 'a'));
            int dispatches = 0;
            ports.pump.onDispatch = [&] {
                // Some blocks into the copy.
                if (++dispatches != 12)
                    return;
                if (change.apply)
                    change.apply(files.files.at("/in/a.bin").content);
                else
                    files.beingWritten.insert("/in/a.bin");
            };

            sweep(moveMode, true);

            EXPECT_TRUE(fromList.names.empty());
            EXPECT_EQ(fromCount.text, "");
            EXPECT_FALSE(inFolder("/out/a.bin"));
            // Holds for a move as well: without a finished copy the source must not go.
            EXPECT_TRUE(inFolder("/in/a.bin"));
            EXPECT_FALSE(temporaryLeft());
        }
    }
}

TEST_F(FilesInUse, AMovedSourceWrittenAgainBeforeItsDeletionIsKept)
{
    struct Change
    {
        const char *name;
        bool reopened;
    };
    for (const Change change : {Change{"appended to", false}, Change{"reopened for writing", true}}) {
        SCOPED_TRACE(change.name);
        files.files.clear();
        files.beingWritten.clear();
        files.addFile("/in/a.bin", std::string(20000, 'a'));
        files.addFile("/in/b.bin", std::string(20000, 'b'));
        // Once b's copy has begun a's copy is complete; both sources are
        // deleted after both copies.
        ports.pump.onDispatch = [&] {
            // Two temporary files in the To folder mean that b's copy has begun while a's is not
            // yet renamed. The other conditions make the change happen once: after it the length
            // is 20004 or the mark is set. Asking whether the file exists also keeps at() from
            // throwing once it has been deleted.
            if (files.temporariesIn("/out/").size() < 2 || !files.files.contains("/in/a.bin")
                || files.files.at("/in/a.bin").length() != 20000
                || files.beingWritten.contains("/in/a.bin"))
                return;
            if (change.reopened)
                files.beingWritten.insert("/in/a.bin");
            else
                files.files.at("/in/a.bin").content += "late";
        };

        sweep(true, false);

        // Both were copied, so both are in the From list; the To list leaves out a.bin, whose
        // source could not be removed.
        EXPECT_EQ(fromList.names, (std::vector<std::string>{"a.bin", "b.bin"}));
        EXPECT_EQ(toList.names, std::vector<std::string>{"b.bin"});
        ASSERT_TRUE(inFolder("/in/a.bin")) << "the source was deleted with what was written late";
        // The copy stays as it was when it was completed, without the late bytes, which exist only
        // in the source.
        EXPECT_EQ(files.files.at("/out/a.bin").content, std::string(20000, 'a'));
        EXPECT_FALSE(inFolder("/in/b.bin"));
    }
}

} // namespace
} // namespace zolvarin::test
