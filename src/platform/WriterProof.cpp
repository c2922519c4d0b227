/*
 * Gathers evidence on whether a file still has a writer: a kernel read lease, the kind of mount
 * and the age of the last change. A lease is taken once with takeReadLease and then polled through
 * leaseHeld on the same descriptor.
 */
#include "platform/WriterProof.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <sys/vfs.h>

namespace zolvarin {
namespace {

std::int64_t nanoseconds(const struct timespec &time)
{
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A broken lease is announced with SIGIO, which would end the program; the
// copy notices the break through leaseHeld instead.
void ignoreLeaseBreakSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Only the default action is replaced; a handler installed earlier stays.
        struct sigaction current
        {};
        if (sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGIO, SIG_IGN);
    });
}

} // namespace

ReadLease takeReadLease(int fd)
{
    // Must come before the lease, which can be broken as soon as it is granted.
    ignoreLeaseBreakSignal();
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return ReadLease::Taken;
    return errno == EAGAIN ? ReadLease::Busy : ReadLease::NotAllowed;
}

bool leaseHeld(int fd)
{
    // An error's -1 also counts as not held.
    return fcntl(fd, F_GETLEASE) == F_RDLCK;
}

bool isOnNetworkMount(int fd)
{
    // Not all of these have a name in the kernel's headers.
    constexpr long kCifs = 0xFF534D42;
    constexpr long kSmb2 = 0xFE534D42;
    constexpr long kFuse = 0x65735546;
    struct statfs info
    {};
    // A failed query reads as a local file.
    if (fstatfs(fd, &info) != 0)
        return false;
    switch (long(info.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case kCifs:
    case kSmb2:
    case kFuse:
        return true;
    default:
        return false;
    }
}

// Negative when the clock was set back behind the change time.
std::chrono::milliseconds unchangedFor(const struct stat &info)
{
    struct timespec now
    {};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::nanoseconds(nanoseconds(now) - nanoseconds(info.st_ctim)));
}

FileStamp stampOf(const struct stat &info)
{
    return {std::int64_t(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

} // namespace zolvarin
