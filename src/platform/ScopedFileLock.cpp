#include "platform/ScopedFileLock.h"

#include "platform/Encoding.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace zolvarin {
namespace {

// Close-on-exec: a program started meanwhile must not keep the lock.
int openLockFile(const std::string &path, ScopedFileLock::Kind kind)
{
    const std::string file = cp1251ToUtf8(path);
    if (kind == ScopedFileLock::Kind::Shared)
        return ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file this program may not write (another user's, or in a
    // read-only folder) still takes a lock when opened for reading.
    return fd >= 0 ? fd : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
}

} // namespace

ScopedFileLock::ScopedFileLock(const std::string &path, Kind kind) : m_fd(openLockFile(path, kind))
{
    if (m_fd.get() < 0)
        return;
    const int operation = kind == Kind::Shared ? LOCK_SH : LOCK_EX;
    while (::flock(m_fd.get(), operation) != 0) {
        if (errno != EINTR) {
            m_fd.close();
            return;
        }
    }
}

} // namespace zolvarin
