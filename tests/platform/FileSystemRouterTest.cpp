/*
 * Checks how FileSystemRouter picks a back end from the start of a path and what path it hands on.
 * Two recording file systems stand behind it: one bound to drive Y in the DriveTable, one for
 * local paths. A test calls the router and then compares the recorded calls, so it sees the back
 * end chosen, the rewritten path and the order. An empty record matters as much as a full one: it
 * proves that a refused or misdirected path reached neither side.
 */
#include "platform/FileSystemRouter.h"

#include "NullWritable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace zolvarin {
namespace {

// Answers every call with success and remembers the paths it was given.
class RecordingFileSystem : public FileSystem
{
public:
    class OneEntry : public FileEnumeration
    {
    public:
        // The exchange returns the old flag, so the first call gives true and later ones false.
        // The entry is filled in on both, so the result, not the entry, tells the end.
        bool next(FileEntry &entry) override
        {
            entry = {"x", "x", 1, AttrArchive};
            return !std::exchange(m_done, true);
        }

    private:
        bool m_done = false;
    };

    std::unique_ptr<FileEnumeration> enumerate(const std::string &folder) override
    {
        calls.push_back("enumerate " + folder);
        return std::make_unique<OneEntry>();
    }
    std::optional<FileEntry> stat(const std::string &path) override
    {
        calls.push_back("stat " + path);
        return FileEntry{path, path, 1, AttrArchive};
    }
    bool isPlainFile(const std::string &path) override
    {
        calls.push_back("plain " + path);
        return true;
    }
    bool deleteFile(const std::string &path) override
    {
        calls.push_back("delete " + path);
        return true;
    }
    bool setAttributes(const std::string &path, std::uint32_t) override
    {
        calls.push_back("attributes " + path);
        return true;
    }
    bool rename(const std::string &from, const std::string &to) override
    {
        calls.push_back("rename " + from + " " + to);
        return true;
    }
    bool renameIfFree(const std::string &from, const std::string &to) override
    {
        calls.push_back("rename if free " + from + " " + to);
        return true;
    }
    int replaceRefusal(const std::string &path) override
    {
        calls.push_back("refusal " + path);
        return 0;
    }
    bool flushContents(const std::string &folder) override
    {
        calls.push_back("flush contents " + folder);
        return true;
    }
    bool flushFolder(const std::string &folder) override
    {
        calls.push_back("flush folder " + folder);
        return true;
    }
    // Null with the error left as it was: the tests that reach this look at the recorded path, not
    // at a file.
    std::unique_ptr<ReadableFile> openRead(const std::string &path, int &) override
    {
        calls.push_back("read " + path);
        return nullptr;
    }
    std::unique_ptr<ReadableFile> openSource(const std::string &path, int &) override
    {
        calls.push_back("source " + path);
        return nullptr;
    }
    bool deleteSource(const std::string &path, const FileStamp &) override
    {
        calls.push_back("delete source " + path);
        return true;
    }
    std::unique_ptr<WritableFile> create(const std::string &path, std::uint32_t, int &) override
    {
        calls.push_back("create " + path);
        return std::make_unique<test::NullWritable>();
    }
    std::optional<FileStamp> leftoverStamp(const std::string &path) override
    {
        calls.push_back("leftover " + path);
        return std::nullopt;
    }
    // The length goes into the record so that a test can see the stamp arrive along with the path.
    bool removeLeftover(const std::string &path, const FileStamp &seen) override
    {
        calls.push_back("remove leftover " + path + " of " + std::to_string(seen.length) + " bytes");
        return false;
    }
    // The back end's own name leads the identity, so the answer shows which of the two gave it.
    std::string folderIdentity(const std::string &folder) override
    {
        calls.push_back("identity " + folder);
        return name + ':' + folder;
    }
    bool canHoldPath(const std::string &path) override
    {
        calls.push_back("holds " + path);
        return holdsPaths;
    }

    explicit RecordingFileSystem(std::string ownName) : name(std::move(ownName)) {}
    std::string name;
    // What canHoldPath() answers; a test sets it to false to see that the answer comes from here
    // and not from the router.
    bool holdsPaths = true;
    std::vector<std::string> calls;
};

class Router : public testing::Test
{
protected:
    Router()
    {
        auto share = std::make_unique<RecordingFileSystem>("share");
        // Taken before the move, since the drive table owns the share afterwards. The pointer
        // serves the tests for reading the record and stays valid while the drive is bound.
        y = share.get();
        drives.bind('Y', std::move(share));
    }

    DriveTable drives;
    RecordingFileSystem local{"local"};
    RecordingFileSystem *y;
    // Declared after the table and the local back end it is built on. Y is bound in the
    // constructor's body, when the router already exists, so the router has to find drives bound
    // later.
    FileSystemRouter router{drives, local};
};

TEST_F(Router, DrivePathsReachTheBoundShareWithoutTheDriveName)
{
    int error = 0;
    router.enumerate("Y:");
    router.enumerate("y:\\");
    router.stat("Y:\\DIR\\A.TXT");
    router.deleteFile("y:\\a");
    // No backslash after the colon: "Y:a" must arrive as "\a", the same form that "Y:\a" takes.
    router.setAttributes("Y:a", AttrArchive);
    router.rename("Y:\\t.part", "Y:\\T");
    router.renameIfFree("Y:\\u.part", "Y:\\U");
    router.openRead("Y:\\R", error);
    router.openSource("Y:\\S", error);
    router.deleteSource("Y:\\S", {});
    router.create("y:\\W", 0600, error);
    router.leftoverStamp("Y:\\t.part");
    // The stamp's first value is the length, recorded below as "of 300 bytes".
    router.removeLeftover("Y:\\t.part", {300, 0, 0});
    EXPECT_EQ(router.folderIdentity("Y:\\D\\"), "share:\\D\\");
    y->holdsPaths = false;
    EXPECT_FALSE(router.canHoldPath("Y:\\N"));

    // Comparing the whole list checks the order too, and that no call came twice or went astray.
    // Both "Y:" and "y:\" become "\", the root of the share.
    EXPECT_EQ(y->calls, (std::vector<std::string>{"enumerate \\", "enumerate \\", "stat \\DIR\\A.TXT",
                                                  "delete \\a", "attributes \\a", "rename \\t.part \\T",
                                                  "rename if free \\u.part \\U",
                                                  "read \\R", "source \\S", "delete source \\S",
                                                  "create \\W", "leftover \\t.part",
                                                  "remove leftover \\t.part of 300 bytes",
                                                  "identity \\D\\", "holds \\N"}));
    EXPECT_TRUE(local.calls.empty());
}

TEST_F(Router, OtherPathsGoToTheLocalBackEndUnchanged)
{
    int error = 0;
    // A drive name counts at the start of a path; further in, "Y:\" is part of a local file's
    // name.
    router.stat("/home/u/Y:\\x");
    router.openRead("relative", error);
    router.create("/tmp/a", 0600, error);
    EXPECT_TRUE(router.canHoldPath("/tmp/\xFF"));
    EXPECT_EQ(local.calls, (std::vector<std::string>{"stat /home/u/Y:\\x", "read relative",
                                                     "create /tmp/a", "holds /tmp/\xFF"}));
    EXPECT_TRUE(y->calls.empty());
}

TEST_F(Router, AnUnboundDriveAndAnyOtherDriveLetterHaveNothing)
{
    // "C:\OUT" from a list made on Windows is no relative file name here.
    for (const std::string drive : {"Z:", "C:", "x:"}) {
        // Y is the one drive bound, so these three have no back end, and a small letter makes no
        // difference.
        SCOPED_TRACE(drive);
        FileEntry entry;
        // The router gives an enumeration here too, not null, and it ends at the first call.
        EXPECT_FALSE(router.enumerate(drive + "\\")->next(entry));
        EXPECT_FALSE(router.stat(drive + "\\a"));
        EXPECT_FALSE(router.deleteFile(drive + "\\a"));
        EXPECT_FALSE(router.setAttributes(drive + "\\a", AttrArchive));
        EXPECT_FALSE(router.rename(drive + "\\a", drive + "\\b"));
        EXPECT_FALSE(router.flushContents(drive + "\\"));
        EXPECT_EQ(router.folderIdentity(drive), "");
        // Not the name is wrong there, but the folder: creating the file says so.
        EXPECT_TRUE(router.canHoldPath(drive + "\\a"));
        // Set to 0 before each open, so that ENOENT must come from the call just made and not from
        // the one before.
        int error = 0;
        EXPECT_FALSE(router.openRead(drive + "\\a", error));
        EXPECT_EQ(error, ENOENT);
        error = 0;
        EXPECT_FALSE(router.openSource(drive + "\\a", error));
        EXPECT_EQ(error, ENOENT);
        EXPECT_FALSE(router.deleteSource(drive + "\\a", {}));
        error = 0;
        // "Z:OUT\a" has no backslash after the colon, yet it is still a drive path and must not
        // become a local file.
        EXPECT_FALSE(router.create(drive + "OUT\\a", 0600, error));
        EXPECT_EQ(error, ENOENT);
    }
    EXPECT_TRUE(local.calls.empty());
    EXPECT_TRUE(y->calls.empty());
}

TEST_F(Router, RenameNeverCrossesBackEnds)
{
    // The paths belong to different back ends, and neither could carry out the rename alone. The
    // empty records below show that it is refused before either is asked.
    EXPECT_FALSE(router.rename("Y:\\a", "/tmp/a"));
    EXPECT_FALSE(router.rename("/tmp/a", "Y:\\a"));
    EXPECT_FALSE(router.renameIfFree("Y:\\a", "/tmp/a"));
    EXPECT_TRUE(local.calls.empty());
    EXPECT_TRUE(y->calls.empty());
}

} // namespace
} // namespace zolvarin
