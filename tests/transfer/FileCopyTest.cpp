/*
 * Copies single files on the in-memory back end and checks the result, the progress shown and what
 * is left after a failure. The status and pump recorders tell how texts and event dispatches
 * interleave, and a hook on the pump lets a test look at the files in the middle of a copy.
 * Failures come in two kinds: a fault once the copy is under way, or a missing source, returns
 * false, while a target that may not be written raises an IoError. Tests that run several cases
 * build a new file system and new ports for each, which hide the fixture's own.
 */
#include "FakeFileSystem.h"
#include "TransferFixture.h"

#include "platform/Error.h"
#include "transfer/FileCopy.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace zolvarin::test {
namespace {

const std::string kSource = "/from/a.txt";
const std::string kTarget = "/to/a.txt";

// The pattern repeats every 23 bytes, which does not divide 16384, so each block starts at another
// letter: the second at 'i', as 16384 % 23 is 8. Blocks that were swapped or written twice would
// therefore show.
std::string bytes(std::size_t count)
{
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = char('a' + i % 23);
    return text;
}

std::vector<std::string> progressTexts(const std::vector<int> &percents)
{
    std::vector<std::string> texts;
    for (const int percent : percents)
        texts.push_back("Copy: " + std::to_string(percent) + "% \"a.txt\"");
    return texts;
}

class FileCopy : public testing::Test
{
protected:
    FileCopy()
    {
        files.addFolder("/to/");
        // Two whole blocks of 16384 bytes and a rest of 7232, so a fault can strike after the
        // first block.
        files.addFile(kSource, bytes(40000));
    }

    bool copy() { return CopyFileWithProgress(ports.context, kSource, kTarget); }

    FakeFileSystem files;
    TransferPorts ports{files};
};

TEST_F(FileCopy, ProgressAndDispatchesFollowEveryBlock)
{
    struct Case
    {
        std::size_t length;
        std::vector<int> percents;
    };
    // A text at the start, one after each block and a closing 100. For 131072 bytes that is eight
    // steps of 12.5, with halves rounded up: 13, 25, 38 and so on to 100, then 100 again.
    const Case cases[] = {
        {1, {0, 100, 100}},
        {16384, {0, 100, 100}},
        {131072, {0, 13, 25, 38, 50, 63, 75, 88, 100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        FakeFileSystem files;
        files.addFolder("/to/");
        files.addFile(kSource, bytes(c.length));
        TransferPorts ports(files);
        // A fixed clock, so that the times shown can be compared as text.
        ports.clock.text = "1:02:03  04.05.2026";

        ASSERT_TRUE(CopyFileWithProgress(ports.context, kSource, kTarget));

        EXPECT_EQ(files.files.at(kTarget).content, bytes(c.length));
        EXPECT_EQ(ports.status.infoHistory, progressTexts(c.percents));
        // The window stays alive through a copy: events are dispatched
        // between any two progress texts (at least once per block) and after
        // the last one, so that each text is shown. How often within a block
        // is the copy's own business.
        const std::vector<int> &dispatchesBefore = ports.status.dispatchesBeforeInfo;
        ASSERT_EQ(dispatchesBefore.size(), c.percents.size());
        for (std::size_t text = 1; text < dispatchesBefore.size(); ++text)
            EXPECT_GT(dispatchesBefore[text], dispatchesBefore[text - 1]) << "none before text " << text;
        EXPECT_GT(ports.pump.dispatches, dispatchesBefore.back()) << "none after the last text";
        // The time is expected once for each text but the first: 9 times for the 10 texts of the
        // longest case.
        const int passes = int(c.percents.size()) - 1;
        EXPECT_EQ(ports.status.timeHistory,
                  std::vector<std::string>(std::size_t(passes), "1:02:03  04.05.2026"));
        EXPECT_EQ(files.files.size(), 2u) << "a temporary file was left behind";
    }
}

TEST_F(FileCopy, TargetIsNeverSeenIncompleteUnderItsName)
{
    files.addFile(kTarget, "old content");
    int dispatchesWithTemporary = 0;
    // Called from inside the copy. The old content is required at every dispatch, the last one
    // included, so the rename over the target has to come after it.
    ports.pump.onDispatch = [&] {
        if (!files.temporariesIn("/to/").empty())
            ++dispatchesWithTemporary;
        ASSERT_EQ(files.files.at(kTarget).content, "old content");
    };

    ASSERT_TRUE(copy());

    // Without this the check in the hook could pass without ever having looked while a temporary
    // file existed.
    EXPECT_GT(dispatchesWithTemporary, 0) << "the copy should be written under the temporary name";
    EXPECT_EQ(files.files.at(kTarget).content, bytes(40000));
    EXPECT_EQ(files.temporariesIn("/to/"), std::vector<std::string>{});
    EXPECT_EQ(files.files.at(kSource).content, bytes(40000));
}

TEST_F(FileCopy, FailurePartWayLeavesTargetAndSourceAsTheyWere)
{
    struct Case
    {
        const char *fault;
        std::function<void(FakeFileSystem &)> inject;
    };
    // In the order in which a copy meets them. A space of 20000 cuts the second write to 3616
    // bytes, while 16384 lets the first block through and makes the second write fail outright.
    const Case cases[] = {
        {"short write on a full disk", [](FakeFileSystem &fs) { fs.diskSpace = 20000; }},
        {"write error", [](FakeFileSystem &fs) { fs.diskSpace = 16384; }},
        {"read error", [](FakeFileSystem &fs) { fs.readFailsAfter = 16384; }},
        {"closing the written file fails", [](FakeFileSystem &fs) { fs.closeFails = true; }},
        {"flush to disk fails", [](FakeFileSystem &fs) { fs.flushContentsFails = true; }},
        {"rename over the target fails", [](FakeFileSystem &fs) { fs.renameFails = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        FakeFileSystem files;
        files.addFolder("/to/");
        files.addFile(kSource, bytes(40000), AttrArchive | AttrHidden);
        files.addFile(kTarget, "old content");
        // After the files are in place and before the copy, so that only the copy meets the fault.
        c.inject(files);
        TransferPorts ports(files);

        EXPECT_FALSE(CopyFileWithProgress(ports.context, kSource, kTarget));

        EXPECT_EQ(files.files.at(kTarget).content, "old content");
        // Each fault strikes after the temporary file was created, so the copy has to remove it on
        // every one of these ways out.
        EXPECT_EQ(files.temporariesIn("/to/"), std::vector<std::string>{});
        EXPECT_EQ(files.files.at(kSource).content, bytes(40000));
        EXPECT_EQ(files.files.at(kSource).attributes, AttrArchive | AttrHidden);
    }
}

TEST_F(FileCopy, MissingSourceIsFalseWithoutTouchingTheTarget)
{
    files.files.erase(kSource);

    EXPECT_FALSE(copy());

    EXPECT_EQ(files.created, 0);
    EXPECT_FALSE(files.files.contains(kTarget));
    // The first text and one dispatch come before the source is opened, so they appear even though
    // nothing is copied.
    EXPECT_EQ(ports.status.infoHistory, progressTexts({0}));
    EXPECT_EQ(ports.pump.dispatches, 1);
}

TEST_F(FileCopy, TargetThatMayNotBeWrittenRaisesBeforeAnyBlock)
{
    struct Case
    {
        const char *what;
        std::string target;
        std::uint32_t existingAttributes;
        int code;
    };
    // Attributes of 0 mean that no target is put there, which the case of the missing folder
    // needs: adding a file would create the folder.
    const Case cases[] = {
        {"read-only target", kTarget, AttrReadOnly | AttrArchive, EACCES},
        {"system target", kTarget, AttrSystem, EACCES},
        {"missing To folder", "/nowhere/a.txt", 0, ENOENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem files;
        files.addFolder("/to/");
        files.addFile(kSource, bytes(40000));
        if (c.existingAttributes)
            files.addFile(c.target, "kept", c.existingAttributes);
        TransferPorts ports(files);

        try {
            CopyFileWithProgress(ports.context, kSource, c.target);
            ADD_FAILURE() << "no I/O error";
        } catch (const IoError &error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(std::string(error.what()), "I/O error " + std::to_string(c.code));
        }
        // Counts successful creates only. The refusal must come before any temporary file exists,
        // even where the folder itself could be written to.
        EXPECT_EQ(files.created, 0);
        EXPECT_EQ(ports.pump.dispatches, 1);
        if (c.existingAttributes) {
            EXPECT_EQ(files.files.at(c.target).content, "kept");
        }
    }
}

TEST_F(FileCopy, EachAttemptWritesUnderAFreshNameAndTriesAnotherWhereOneIsTaken)
{
    files.addFile(kTarget, "old content");
    // Both refusals fall on the first copy, whose third name succeeds; the second copy meets none.
    files.takenNames = 2;

    ASSERT_TRUE(copy());
    ASSERT_TRUE(copy());

    EXPECT_EQ(files.files.at(kTarget).content, bytes(40000));
    EXPECT_EQ(files.files.size(), 2u);
    std::set<std::string> written;
    for (const std::string &step : files.journal) {
        // Refused creates are not in the journal, so these are just the names that were written
        // to. The set would merge a name used twice.
        if (step.starts_with("create "))
            written.insert(step.substr(7));
    }
    EXPECT_EQ(written.size(), 2u) << "two attempts, two names";
}

TEST_F(FileCopy, FilesOfMoreThanFourGigabytesShowTrueProgress)
{
    // One block more than 2^32 bytes, 4294983680 in all. Cut to 32 bits the length would be 16384,
    // and the text after the first block would say 100% instead of 0%.
    const std::int64_t length = (std::int64_t(1) << 32) + 16384;
    // One stored byte and a tail of zeros, so the source takes next to no memory. Written straight
    // to the map because addFile() cannot set a tail.
    files.files[kSource] = FakeFileSystem::File{"x", AttrArchive, length - 1};
    files.discardWrites = true;

    ASSERT_TRUE(copy());

    EXPECT_EQ(files.files.at(kTarget).length(), length);
    const auto &texts = ports.status.infoHistory;
    EXPECT_EQ(texts.at(1), "Copy: 0% \"a.txt\"");
    EXPECT_EQ(texts.at(texts.size() / 2), "Copy: 50% \"a.txt\"");
    EXPECT_EQ(texts.back(), "Copy: 100% \"a.txt\"");
}

TEST_F(FileCopy, NameShownIsThePartAfterTheFolder)
{
    // Backslash and colon end the folder part in the paths that start with a drive, but belong to
    // the name in a path that starts with a slash.
    const std::pair<std::string, std::string> cases[] = {
        {"Y:\\DIR\\Report.txt", "Report.txt"},
        {"Y:Report.txt", "Report.txt"},
        {"/from/a:b\\c.txt", "a:b\\c.txt"},
    };
    for (const auto &[source, shown] : cases) {
        FakeFileSystem empty;
        TransferPorts ports(empty);
        // The source does not exist and the result does not matter: the text with the name is
        // shown before the source is opened.
        CopyFileWithProgress(ports.context, source, "/to/x");
        EXPECT_EQ(ports.status.infoHistory.at(0), "Copy: 0% \"" + shown + '"') << source;
    }
}

TEST_F(FileCopy, GetFileLength)
{
    files.addFile("/from/empty", "");
    files.addFile("/from/2500", bytes(2500));
    EXPECT_EQ(GetFileLength(files, "/from/2500"), 2500);
    EXPECT_EQ(GetFileLength(files, "/from/empty"), 0);
    // A missing file must differ from an empty one, which has length 0.
    EXPECT_EQ(GetFileLength(files, "/from/missing"), -1);
}

} // namespace
} // namespace zolvarin::test
