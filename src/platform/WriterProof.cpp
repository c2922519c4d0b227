#include "platform/WriterProof.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>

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
        struct sigaction current
        {};
        if (sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGIO, SIG_IGN);
    });
}

} // namespace

ReadLease takeReadLease(int fd)
{
    ignoreLeaseBreakSignal();
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return ReadLease::Taken;
    return errno == EAGAIN ? ReadLease::Busy : ReadLease::NotAllowed;
}

bool leaseHeld(int fd)
{
    return fcntl(fd, F_GETLEASE) == F_RDLCK;
}

bool hasSettled(const struct stat &info, std::chrono::milliseconds settleTime)
{
    struct timespec now
    {};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now) - nanoseconds(info.st_ctim) >= std::chrono::nanoseconds(settleTime).count();
}

FileStamp stampOf(const struct stat &info)
{
    return {std::int64_t(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

} // namespace zolvarin
