/*
 * Checks when a sweep takes back temporary files that dead copies left in the To folder. The first
 * group runs whole sweeps over an in-memory back end, whose journal shows the order of removals
 * and writes. Its memory of earlier looks is held in the ports, so it lasts from one sweep to the
 * next: the first look only notes a leftover, and a later one may remove it. The second group uses
 * real files, asking the local back end for a stamp and handing that stamp back for the removal,
 * then running two whole copies.
 */
#include "FakeSweepFixture.h"
#include "LocalSweepFixture.h"

#include "transfer/LeftoverTemporaries.h"
#include "transfer/TemporaryName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// Another client's copy under way: our pattern, another mark.
const std::string kTheirs = ".zolvarin-0123456789abcdef0123456789abcdef.part";

// Temporary files whose copies died with their program, and whose sources
// are gone, so no retry ever renames them. Every run looks at the To folder
// here, so two runs are two looks.
class LeftoverSweep : public FakeSweepFixture
{
protected:
    // With no idle time to wait out, the second look may already remove, so these tests need no
    // sleep.
    LeftoverSweep() { ports.leftovers = LeftoverTemporaries(std::chrono::milliseconds(0)); }

    std::ptrdiff_t lastCreate() const
    {
        // The test comes before the decrement, so an empty journal ends the loop at once instead
        // of wrapping the unsigned index.
        for (std::size_t step = files.journal.size(); step-- > 0;) {
            if (files.journal[step].starts_with("create "))
                return std::ptrdiff_t(step);
        }
        // No valid journal position is below -1, so the order check fails when nothing was
        // created.
        return -1;
    }
};

TEST_F(LeftoverSweep, OnlyOurTemporaryUnchangedBetweenTwoLooksIsRemovedBeforeWriting)
{
    struct Case
    {
        const char *what;
        std::string name;
        bool changedBetweenLooks;
        bool undeletable;
        bool removed;
    };
    const Case cases[] = {
        {"our leftover", freshTemporaryName(), false, false, true},
        {"our temporary, changed between the looks", freshTemporaryName(), true, false, false},
        {"another user's or machine's temporary", kTheirs, false, false, false},
        {"an earlier version's unmarked name", ".zolvarin-0123456789abcdef.part", false, false, false},
        {"ours, but the back end will not let it go", freshTemporaryName(), false, true, false},
    };
    for (const bool moveMode : {false, true}) {
        for (const Case &item : cases) {
            SCOPED_TRACE(std::string(item.what) + (moveMode ? ", moving" : ", copying"));
            files.files.clear();
            // Positions are compared later, so entries of an earlier case must not be found in
            // their place.
            files.journal.clear();
            files.undeletable.clear();
            // Each case starts without remembered looks; otherwise its first sweep could count as
            // a second one.
            ports.leftovers = LeftoverTemporaries(std::chrono::milliseconds(0));
            const std::string leftover = "/out/" + item.name;
            files.addFile(leftover, "half");
            if (item.undeletable)
                files.undeletable.insert(leftover);

            files.addFile("/in/a.txt", "first");
            sweep(moveMode, true);
            EXPECT_TRUE(files.files.contains(leftover)) << "never at the first look";
            if (item.changedBetweenLooks)
                files.files.at(leftover).content += " and more";
            // A move took the first source away, and a copy needs new content to show that it ran
            // again. The last create in the journal then belongs to the second sweep.
            files.addFile("/in/a.txt", "second");
            sweep(moveMode, true);

            EXPECT_EQ(files.files.contains(leftover), !item.removed);
            // The copy must succeed whatever became of the leftover, also when the back end
            // refuses to delete it.
            EXPECT_EQ(files.files.at("/out/a.txt").content, "second");
            if (item.removed) {
                EXPECT_GE(journalPosition("remove leftover " + leftover), 0);
                EXPECT_LT(journalPosition("remove leftover " + leftover), lastCreate());
            }
        }
    }
}

TEST_F(LeftoverSweep, AToFolderIsListedAtMostOncePerIdleTime)
{
    // All three runs fall well inside one hour, so only the first may list the To folder.
    ports.leftovers = LeftoverTemporaries(std::chrono::hours(1));
    const std::string leftover = "/out/" + freshTemporaryName();
    files.addFile(leftover, "half");

    // Copy, move, copy: the remembered look is shared by both kinds of sweep. The From folder is
    // still listed each time, hence 1 listing against 3.
    for (int run = 0; run < 3; ++run)
        sweep(run % 2 == 1, false);

    EXPECT_EQ(files.listings["/out/"], 1);
    EXPECT_EQ(files.listings["/in/"], 3);
    EXPECT_TRUE(files.files.contains(leftover));
}

TEST_F(LeftoverSweep, ViewingAFolderRemovesNothing)
{
    const std::string leftover = "/out/" + freshTemporaryName();
    files.addFile(leftover, "half");

    // Two looks would be enough for a removal here if viewing counted as a sweep's look at its To
    // folder.
    for (int look = 0; look < 2; ++look)
        ViewFolder(ports.context, "/out", "*.*", fromList, fromCount, fromSize);

    EXPECT_TRUE(files.files.contains(leftover));
}

// The local back end's side of the rule, on real files: a leftover is a
// regular file with a single name, whoever owns it, taken back only while
// it is as it was seen.
class LocalLeftover : public LocalSweepFixture
{
protected:
    const std::string leftover = tree.path("out/" + freshTemporaryName());
};

TEST_F(LocalLeftover, OnlyAPlainFileStillAsSeenIsRemovedWhoeverOwnsIt)
{
    // Lies outside the To folder, so it outlives the clearing between cases and shows whether a
    // removal reached through a link.
    tree.write("victim", "a file of ours elsewhere");
    const auto half = [](const std::string &at) { std::ofstream(at) << "half"; };
    struct Case
    {
        const char *what;
        std::function<void(const std::string &)> prepare;
        std::function<void(const std::string &)> afterLook;
        // The two flags differ only for the file written to after the look: it gets a stamp, but
        // that stamp no longer fits.
        bool looksLikeOne;
        bool removed;
    };
    const Case cases[] = {
        {"our leftover", half, [](const std::string &) {}, true, true},
        {"our leftover, given another user by the copy",
         [&](const std::string &at) {
             half(at);
             // Giving a file to another user takes root's rights, so this case depends on the
             // suite running as root.
             ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
         },
         [](const std::string &) {}, true, true},
        {"a temporary file written to since", half,
         [](const std::string &at) { std::ofstream(at, std::ios::app) << " and more"; }, true, false},
        {"a hard link to a file elsewhere",
         [&](const std::string &at) { fs::create_hard_link(tree.path("victim"), at); },
         [](const std::string &) {}, false, false},
        {"a symbolic link", [&](const std::string &at) { fs::create_symlink(tree.path("victim"), at); },
         [](const std::string &) {}, false, false},
        {"a folder", [](const std::string &at) { fs::create_directory(at); },
         [](const std::string &) {}, false, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        // All cases use the same leftover name, and links or folders that were rightly kept would
        // block the next preparation.
        fs::remove_all(to);
        fs::create_directory(to);
        item.prepare(leftover);
        // Taken before the file changes: "half" is 4 bytes at this look and 13 once " and more" is
        // appended, so removal with the old stamp must be refused.
        const std::optional<FileStamp> seen = files.leftoverStamp(leftover);
        EXPECT_EQ(seen.has_value(), item.looksLikeOne);
        item.afterLook(leftover);

        // Without a stamp the removal is not tried at all, which counts as not removed and keeps
        // the empty optional from being read.
        EXPECT_EQ(seen && files.removeLeftover(leftover, *seen), item.removed);

        // Looks at the entry itself, so a symbolic link is judged by its own presence and not its
        // target's.
        EXPECT_EQ(fs::exists(fs::symlink_status(leftover)), !item.removed);
        EXPECT_EQ(tree.read("victim"), "a file of ours elsewhere");
    }
}

TEST_F(LocalLeftover, SweepsKeepATemporaryFileStillBeingWritten)
{
    ports.leftovers = LeftoverTemporaries(std::chrono::milliseconds(0));
    tree.write("in/a.txt", "new");
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the sweep looks.
    std::ofstream(leftover) << "being written";

    copy(true);
    std::ofstream(leftover, std::ios::app) << " by another copy";
    copy(true);

    EXPECT_EQ(tree.read("out/a.txt"), "new");
    // The leftover's path is absolute, while the folder helper reads names relative to its root.
    EXPECT_EQ(tree.read(fs::relative(leftover, tree.path()).string()), "being written by another copy");
}

} // namespace
} // namespace zolvarin::test
