#include "FakeSweepFixture.h"
#include "LocalSweepFixture.h"

#include "transfer/LeftoverTemporaries.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

// A temporary file whose copy died with its program, and whose source is
// gone, so no retry ever replaces it.
using LeftoverSweep = FakeSweepFixture;

TEST_F(LeftoverSweep, CopyAndMoveRemoveOnlyOurTemporariesIdlePastTheLimitBeforeWriting)
{
    struct Case
    {
        const char *what;
        std::string name;
        std::chrono::milliseconds unchangedFor;
        bool undeletable;
        bool removed;
    };
    const Case cases[] = {
        {"a leftover idle for the limit", temporaryNameFor("gone.txt"), kLeftoverIdle, false, true},
        {"a temporary file changed within the limit", temporaryNameFor("gone.txt"), kLeftoverIdle - 1s,
         false, false},
        {"a file whose name only looks like ours", ".zolvarin-notours.part", 2 * kLeftoverIdle, false,
         false},
        {"one the back end will not let go (another user's)", temporaryNameFor("gone.txt"),
         2 * kLeftoverIdle, true, false},
    };
    for (const bool moveMode : {false, true}) {
        for (const Case &item : cases) {
            SCOPED_TRACE(std::string(item.what) + (moveMode ? ", moving" : ", copying"));
            files.files.clear();
            files.journal.clear();
            files.undeletable.clear();
            files.addFile("/in/a.txt", "new");
            const std::string leftover = "/out/" + item.name;
            files.addFile(leftover, "half");
            files.files.at(leftover).unchangedFor = item.unchangedFor;
            if (item.undeletable)
                files.undeletable.insert(leftover);

            sweep(moveMode, false);

            EXPECT_EQ(files.files.contains(leftover), !item.removed);
            EXPECT_EQ(files.files.at("/out/a.txt").content, "new");
            EXPECT_EQ(toList.names, std::vector<std::string>{"a.txt"});
            if (item.removed) {
                EXPECT_GE(journalPosition("remove leftover " + leftover), 0);
                EXPECT_LT(journalPosition("remove leftover " + leftover),
                          journalPosition("create /out/" + temporaryNameFor("a.txt")));
            }
        }
    }
}

TEST_F(LeftoverSweep, ViewingAFolderRemovesNothing)
{
    const std::string leftover = "/out/" + temporaryNameFor("gone.txt");
    files.addFile(leftover, "half");
    files.files.at(leftover).unchangedFor = 2 * kLeftoverIdle;

    ViewFolder(ports.context, "/out", "*.*", fromList, fromCount, fromSize);

    EXPECT_TRUE(files.files.contains(leftover));
}

// The local back end's side of the rule, on real files: a leftover is ours
// only when it is a regular file of our user with a single link, and it is
// idle only when its change time, which no program can set back, is old.
class LocalLeftover : public LocalSweepFixture
{
protected:
    const std::string leftover = tree.path("out/" + temporaryNameFor("gone.txt"));
};

TEST_F(LocalLeftover, OnlyOurOwnRegularFileIdleForTheGivenTimeIsRemoved)
{
    tree.write("victim", "a file of ours elsewhere");
    struct Case
    {
        const char *what;
        std::function<void(const std::string &)> prepare;
        std::chrono::milliseconds idle;
        bool removed;
    };
    constexpr auto shortIdle = 50ms;
    const Case cases[] = {
        {"our leftover, idle long enough", [](const std::string &at) { std::ofstream(at) << "half"; },
         shortIdle, true},
        {"our temporary file, changed within the time",
         [](const std::string &at) { std::ofstream(at) << "half"; }, std::chrono::hours(1), false},
        {"another user's file",
         [](const std::string &at) {
             std::ofstream(at) << "theirs";
             ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
         },
         shortIdle, false},
        {"a hard link to a file of ours elsewhere",
         [&](const std::string &at) { fs::create_hard_link(tree.path("victim"), at); }, shortIdle,
         false},
        {"a symbolic link", [&](const std::string &at) { fs::create_symlink(tree.path("victim"), at); },
         shortIdle, false},
        {"a folder", [](const std::string &at) { fs::create_directory(at); }, shortIdle, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        fs::remove_all(to);
        fs::create_directory(to);
        item.prepare(leftover);
        // Past the short idle time; the long one is far from reached.
        std::this_thread::sleep_for(2 * shortIdle);

        EXPECT_EQ(files.removeOwnLeftover(leftover, item.idle), item.removed);

        EXPECT_EQ(fs::exists(fs::symlink_status(leftover)), !item.removed);
        EXPECT_EQ(tree.read("victim"), "a file of ours elsewhere");
    }
}

TEST_F(LocalLeftover, ACopySweepKeepsATemporaryFileStillInUse)
{
    tree.write("in/a.txt", "new");
    std::ofstream(leftover) << "being written by another copy";

    copy(false);

    EXPECT_EQ(tree.read("out/a.txt"), "new");
    EXPECT_EQ(tree.read("out/" + temporaryNameFor("gone.txt")), "being written by another copy");
}

} // namespace
} // namespace zolvarin::test
