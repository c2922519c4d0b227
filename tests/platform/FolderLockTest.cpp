/*
 * Tests a lock file that one FolderLock can hold at a time, where a refused attempt names the
 * process holding it. The rival is first a second object in the same process, then a forked child
 * that is killed while it holds the lock. A path in a folder that does not exist gives an errno
 * value instead.
 */
#include "platform/FolderLock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zolvarin {
namespace {

using test::TempFolder;

// A lock is held per open file: two objects on one file in this process
// stand for two programs.
TEST(FolderLock, OneHolderAtATimeAndTheOthersLearnItsProcess)
{
    TempFolder folder;
    const std::string path = folder.path("Zolvarin.lock");
    FolderLock first(path);
    FolderLock second(path);

    ASSERT_TRUE(first.take().held);
    EXPECT_TRUE(first.take().held) << "taking it again while held changes nothing";
    const FolderLock::Attempt refused = second.take();
    EXPECT_FALSE(refused.held);
    EXPECT_EQ(refused.holder, ::getpid());
    EXPECT_EQ(refused.error, 0);

    first.release();
    EXPECT_FALSE(first.isHeld());
    EXPECT_TRUE(second.take().held);
    EXPECT_FALSE(first.take().held);
}

TEST(FolderLock, GoesWithTheProcessThatHeldIt)
{
    TempFolder folder;
    const std::string path = folder.path("Zolvarin.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child keeps this object alive while it pauses, so the lock can end only with the
        // process.
        FolderLock held(path);
        const char byte = held.take().held ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // This read waits until the child has tried for the lock, so the parent's own attempt cannot
    // come first.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);

    FolderLock mine(path);
    EXPECT_EQ(mine.take().holder, child);
    // Killed outright: nothing of the program's own runs, the lock goes all the same.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.take().held);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLock, AFolderWhereNoLockFileCanBeMadeIsAnError)
{
    TempFolder folder;
    FolderLock lock(folder.path("missing/Zolvarin.lock"));
    const FolderLock::Attempt attempt = lock.take();
    EXPECT_FALSE(attempt.held);
    EXPECT_EQ(attempt.error, ENOENT);
}

} // namespace
} // namespace zolvarin
