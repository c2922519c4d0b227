#include "platform/ScopedFileLock.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zolvarin {
namespace {

using test::TempFolder;
using Kind = ScopedFileLock::Kind;

// Whether another program would get the lock at once. A lock is held per
// open file, so another open file in this process stands for it.
bool grantedNow(const std::string &path, int operation)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool granted = fd >= 0 && ::flock(fd, operation | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return granted;
}

TEST(ScopedFileLock, ReadersShareItAWriterHasItAloneUntilItGoes)
{
    const struct
    {
        Kind kind;
        bool readerToo;
    } cases[] = {{Kind::Shared, true}, {Kind::Exclusive, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind == Kind::Shared ? "shared" : "exclusive");
        TempFolder folder;
        const std::string path = folder.path("lists.lock");
        folder.write("lists.lock", "");
        {
            const ScopedFileLock lock(path, c.kind);
            EXPECT_TRUE(lock.isHeld());
            EXPECT_EQ(grantedNow(path, LOCK_SH), c.readerToo);
            EXPECT_FALSE(grantedNow(path, LOCK_EX));
        }
        EXPECT_TRUE(grantedNow(path, LOCK_EX));
    }
}

// Whether the kernel lists a program waiting for the lock on the file.
bool someoneWaitsFor(const std::string &path)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // "1: -> FLOCK ADVISORY READ <pid> <major>:<minor>:<inode> 0 EOF"
    const std::string inode = ":" + std::to_string(info.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    }
    return false;
}

TEST(ScopedFileLock, WaitsForTheProgramThatHoldsIt)
{
    TempFolder folder;
    const std::string path = folder.path("lists.lock");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(go[0], &byte, 1);
        const ScopedFileLock lock(path, Kind::Shared);
        // Granted only once the other let go, which it marks first.
        ::_exit(lock.isHeld() && ::access(folder.path("released").c_str(), F_OK) == 0 ? 0 : 1);
    }
    {
        const ScopedFileLock held(path, Kind::Exclusive);
        ASSERT_EQ(::write(go[1], "!", 1), 1);
        EXPECT_TRUE(test::Eventually([&] { return someoneWaitsFor(path); }));
        folder.write("released", "");
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(go[0]);
    ::close(go[1]);
}

TEST(ScopedFileLock, TheWriterMakesTheLockFileAReaderNone)
{
    TempFolder folder;
    const std::string path = folder.path("lists.lock");
    {
        const ScopedFileLock reader(path, Kind::Shared);
        EXPECT_FALSE(reader.isHeld());
        EXPECT_FALSE(folder.exists("lists.lock"));
    }
    const ScopedFileLock writer(path, Kind::Exclusive);
    EXPECT_TRUE(writer.isHeld());
    EXPECT_TRUE(folder.exists("lists.lock"));
}

// Without a lock file what it guards is still read: nothing is locked then,
// and nothing fails.
TEST(ScopedFileLock, LocksNothingWhereTheLockFileCannotBeOpened)
{
    TempFolder folder;
    const std::string path = folder.path("lists.lock");
    ASSERT_EQ(::symlink("missing/lists.lock", path.c_str()), 0);
    for (const Kind kind : {Kind::Shared, Kind::Exclusive}) {
        const ScopedFileLock lock(path, kind);
        EXPECT_FALSE(lock.isHeld());
    }
}

// Another user's lock file, or one in a folder this program may not write.
TEST(ScopedFileLock, ALockFileThatCannotBeWrittenStillLocks)
{
    TempFolder folder;
    const std::string path = folder.path("lists.lock");
    folder.write("lists.lock", "");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const ScopedFileLock lock(path, Kind::Exclusive);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_FALSE(grantedNow(path, LOCK_SH));
}

} // namespace
} // namespace zolvarin
