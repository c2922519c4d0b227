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

struct stat statOf(const std::string &path)
{
    struct stat info
    {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Another user of a To folder that others may write knows the name a copy
// will write to and puts something there first.
class PreparedTemporaryName : public LocalSweepFixture
{
protected:
    PreparedTemporaryName()
    {
        tree.write("in/pay.txt", "salary");
        fs::permissions(tree.path("in/pay.txt"), fs::perms::owner_read | fs::perms::owner_write);
        tree.write("victim", "a file of ours elsewhere");
    }

    std::size_t entriesOf(const std::string &folder) const
    {
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    const std::string prepared = tree.path("out/" + temporaryNameFor("pay.txt"));
};

TEST_F(PreparedTemporaryName, IsNeverWrittenAndOnlyOurOwnLeftoverIsReplaced)
{
    struct Case
    {
        const char *what;
        std::function<void(const std::string &)> prepare;
        bool ours;
    };
    const Case cases[] = {
        {"another user's file",
         [](const std::string &at) {
             std::ofstream(at) << "theirs";
             ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
             ASSERT_EQ(::chmod(at.c_str(), 0666), 0);
         },
         false},
        {"a symbolic link", [&](const std::string &at) { fs::create_symlink(tree.path("victim"), at); },
         false},
        {"a hard link to a file elsewhere",
         [&](const std::string &at) { fs::create_hard_link(tree.path("victim"), at); }, false},
        {"a folder", [](const std::string &at) { fs::create_directory(at); }, false},
        {"a leftover of a killed copy of ours",
         [](const std::string &at) { std::ofstream(at) << "half"; }, true},
    };
    const mode_t previousMask = umask(022);
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        fs::remove_all(to);
        fs::create_directory(to);
        item.prepare(prepared);
        const struct stat before = statOf(prepared);
        const std::string preparedRelative = "out/" + temporaryNameFor("pay.txt");
        const std::string contentBefore = S_ISDIR(before.st_mode) ? "" : tree.read(preparedRelative);

        copy(true);

        EXPECT_EQ(toList.names, std::vector<std::string>{"pay.txt"});
        EXPECT_EQ(tree.read("out/pay.txt"), "salary");
        const struct stat target = statOf(tree.path("out/pay.txt"));
        EXPECT_EQ(target.st_uid, geteuid());
        EXPECT_EQ(target.st_mode & 07777, 0600u);
        EXPECT_EQ(tree.read("victim"), "a file of ours elsewhere");
        if (item.ours) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(prepared)));
            EXPECT_EQ(entriesOf(to), 1u);
        } else {
            EXPECT_NE(target.st_ino, before.st_ino);
            const struct stat after = statOf(prepared);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(S_ISDIR(after.st_mode) ? "" : tree.read(preparedRelative), contentBefore);
            // The fresh name the copy used is gone with the rename.
            EXPECT_EQ(entriesOf(to), 2u);
        }
    }
    umask(previousMask);
}

TEST_F(PreparedTemporaryName, FallbackNameIsFreshAndOfTheHiddenPattern)
{
    std::ofstream(prepared) << "theirs";
    ASSERT_EQ(::chown(prepared.c_str(), kNobody, kNobody), 0);

    FileStamp stamp;
    const auto first = copyToTemporary(ports.context, from + "/pay.txt", to + "/pay.txt", stamp);
    const auto second = copyToTemporary(ports.context, from + "/pay.txt", to + "/pay.txt", stamp);
    ASSERT_TRUE(first && second);

    std::vector<std::string> temporaries;
    for (const auto &item : fs::directory_iterator(to))
        temporaries.push_back(item.path().filename().string());
    ASSERT_EQ(temporaries.size(), 3u);
    for (const std::string &name : temporaries)
        EXPECT_TRUE(isTemporaryName(name)) << name;
    EXPECT_NE(temporaries[0], temporaries[1]);
    EXPECT_NE(temporaries[1], temporaries[2]);
    EXPECT_NE(temporaries[0], temporaries[2]);
}

TEST_F(PreparedTemporaryName, FileSwappedInBeforeTheRenameIsNeverRenamedIntoPlace)
{
    FileStamp stamp;
    auto copy = copyToTemporary(ports.context, from + "/pay.txt", to + "/pay.txt", stamp);
    ASSERT_TRUE(copy);
    const std::string written = tree.path("out/" + temporaryNameFor("pay.txt"));
    fs::rename(written, tree.path("moved away"));
    std::ofstream(written) << "swapped in";

    EXPECT_FALSE(copy->rename());
    copy.reset();

    EXPECT_FALSE(tree.exists("out/pay.txt"));
    EXPECT_EQ(tree.read("out/" + temporaryNameFor("pay.txt")), "swapped in");
}

} // namespace
} // namespace zolvarin::test
