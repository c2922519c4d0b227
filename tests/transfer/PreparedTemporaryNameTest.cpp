/*
 * Places files, links and a folder at names of the temporary pattern in the To folder, then checks
 * that copying leaves them as they were. The first test runs whole sweeps past such entries and
 * compares their state before and after. The other two call copyToTemporary directly, to look at
 * the temporary file between its writing and its rename.
 */
#include "LocalSweepFixture.h"

#include "transfer/FileCopy.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Uses lstat so that a symbolic link is described itself, not the file it points to. If the call
// fails, the test is marked as failed and the zeroed structure is returned.
struct stat statOf(const std::string &path)
{
    struct stat info
    {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Another user of a To folder that others may write puts things at names of
// the temporary pattern, ours included, before and while the program copies.
class PreparedTemporaryName : public LocalSweepFixture
{
protected:
    PreparedTemporaryName()
    {
        tree.write("in/pay.txt", "salary");
        // Mode 0600 differs from the 0644 that a plain new file would get under the test's mask,
        // so the target's mode shows that it came from the source.
        fs::permissions(tree.path("in/pay.txt"), fs::perms::owner_read | fs::perms::owner_write);
        tree.write("victim", "a file of ours elsewhere");
    }
};

TEST_F(PreparedTemporaryName, WhatIsNotOursIsNeverWrittenNorRemoved)
{
    struct Case
    {
        const char *what;
        std::function<void(const std::string &)> prepare;
    };
    const Case cases[] = {
        {"another user's file",
         [](const std::string &at) {
             // Changing the owner to another user needs root's rights. Mode 0666 leaves the file
             // open to writing, so its unchanged content later shows that the copy did not write
             // there. A failed ASSERT here leaves the lambda, not the whole test.
             std::ofstream(at) << "theirs";
             ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
             ASSERT_EQ(::chmod(at.c_str(), 0666), 0);
         }},
        {"a symbolic link", [&](const std::string &at) { fs::create_symlink(tree.path("victim"), at); }},
        {"a hard link to a file elsewhere",
         [&](const std::string &at) { fs::create_hard_link(tree.path("victim"), at); }},
        {"a folder", [](const std::string &at) { fs::create_directory(at); }},
    };
    // Looked at every run, so the second run would take back a leftover.
    ports.leftovers = LeftoverTemporaries(std::chrono::milliseconds(0));
    // The mask belongs to the whole process, so the previous one is put back after the loop.
    const mode_t previousMask = umask(022);
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        fs::remove_all(to);
        fs::create_directory(to);
        // Of another program's pattern, or (the links, the folder) of ours.
        const std::string name =
            item.what == std::string("another user's file")
                ? ".zolvarin-0123456789abcdef0123456789abcdef.part"
                : freshTemporaryName();
        const std::string prepared = to + "/" + name;
        item.prepare(prepared);
        // Taken after the entry is prepared and before the first copy, as the state that must
        // still hold after both runs.
        const struct stat before = statOf(prepared);
        const std::string contentBefore = S_ISDIR(before.st_mode) ? "" : tree.read("out/" + name);

        // Overwriting is on, so the second run copies pay.txt again instead of passing over it,
        // and the list checked below is that of the second run.
        copy(true);
        copy(true);

        EXPECT_EQ(toList.names, std::vector<std::string>{"pay.txt"});
        EXPECT_EQ(tree.read("out/pay.txt"), "salary");
        // Our owner, the source's mode and a new inode together show that the target is a file
        // made by the copy, not the prepared entry renamed.
        const struct stat target = statOf(tree.path("out/pay.txt"));
        EXPECT_EQ(target.st_uid, geteuid());
        EXPECT_EQ(target.st_mode & 07777, 0600u);
        EXPECT_NE(target.st_ino, before.st_ino);
        EXPECT_EQ(tree.read("victim"), "a file of ours elsewhere");
        // The same inode rules out that the entry was removed and made anew; owner, mode and
        // content rule out a change in place. For the hard link this inode is the victim's own.
        const struct stat after = statOf(prepared);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(S_ISDIR(after.st_mode) ? "" : tree.read("out/" + name), contentBefore);
        // The prepared entry and the target are the whole folder, so neither run left a temporary
        // file of its own.
        EXPECT_EQ(tree.entries("out"), (std::vector<std::string>{name, "pay.txt"}));
    }
    umask(previousMask);
}

TEST_F(PreparedTemporaryName, EveryCopyWritesUnderAFreshNameOfOurs)
{
    FileStamp stamp;
    const auto first = copyToTemporary(ports.context, from + "/pay.txt", to + "/pay.txt",
                                       ExistingTarget::Replace, stamp);
    const auto second = copyToTemporary(ports.context, from + "/pay.txt", to + "/pay.txt",
                                        ExistingTarget::Replace, stamp);
    // Both copies have the same source and target and neither is renamed, so two temporaries must
    // lie side by side.
    ASSERT_TRUE(first && second);

    const std::vector<std::string> temporaries = tree.entries("out");
    ASSERT_EQ(temporaries.size(), 2u);
    EXPECT_NE(temporaries[0], temporaries[1]);
    for (const std::string &name : temporaries)
        EXPECT_TRUE(isOwnTemporaryName(name)) << name;
}

TEST_F(PreparedTemporaryName, FileSwappedInBeforeTheRenameIsNeverRenamedIntoPlace)
{
    FileStamp stamp;
    auto copy = copyToTemporary(ports.context, from + "/pay.txt", to + "/pay.txt",
                                ExistingTarget::Replace, stamp);
    ASSERT_TRUE(copy);
    const std::vector<std::string> temporaries = temporaryFilesIn(to);
    ASSERT_EQ(temporaries.size(), 1u);
    const std::string written = to + "/" + temporaries.front();
    // The written file lives on under another name and keeps its inode, so the file created next
    // at the old name is sure to have a different one.
    fs::rename(written, tree.path("moved away"));
    std::ofstream(written) << "swapped in";

    EXPECT_FALSE(copy->rename());
    // Ending the copy's object comes before the last check on purpose: its cleanup must not delete
    // the swapped-in file either.
    copy.reset();

    EXPECT_FALSE(tree.exists("out/pay.txt"));
    EXPECT_EQ(tree.read("out/" + temporaries.front()), "swapped in");
}

} // namespace
} // namespace zolvarin::test
