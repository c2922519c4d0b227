#include "platform/FolderLock.h"

#include "platform/Encoding.h"
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace zolvarin {
namespace {

pid_t pidWrittenIn(int fd)
{
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    pid_t pid = 0;
    const std::string_view digits(text, std::size_t(got));
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end != digits.data() ? pid : 0;
}

} // namespace

FolderLock::FolderLock(std::string path) : m_path(std::move(path))
{
}

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Attempt FolderLock::take()
{
    if (isHeld())
        return {true, 0, 0};
    // Close-on-exec: a program started from here (the log's viewer) must not
    // keep the lock alive after this one ends.
    FileDescriptor fd(::open(cp1251ToUtf8(m_path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return {false, 0, errno};
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return {false, pidWrittenIn(fd.get()), 0};
        return {false, 0, errno};
    }
    // The lock stays with the open file, which this object keeps from here.
    m_fd = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        return {false, 0, errno};
    // Held even when the id cannot be written; the others then name no process.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, pid.data(), pid.size(), 0);
    }
    return {true, 0, 0};
}

void FolderLock::release()
{
    if (!isHeld())
        return;
    // The next holder writes its own id; until then no stale one is shown.
    [[maybe_unused]] const int truncated = ::ftruncate(m_fd, 0);
    ::close(std::exchange(m_fd, -1));
}

} // namespace zolvarin
