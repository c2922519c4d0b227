#include "platform/WritebackAhead.h"

#include <fcntl.h>
#include <unistd.h>

namespace zolvarin {

WritebackAhead::~WritebackAhead()
{
    if (m_flush.joinable())
        m_flush.join();
}

void WritebackAhead::written(int fd, std::int64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_bytes += bytes;
    if ((++m_files < kFilesBetween && m_bytes < kBytesBetween) || m_flushing)
        return;
    // The file system of the file, through a descriptor of its own: the
    // file may be closed before the flush begins.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return;
    m_bytes = 0;
    m_files = 0;
    if (m_flush.joinable())
        m_flush.join();
    m_flushing = true;
    m_flush = std::thread([this, own] {
        syncfs(own);
        ::close(own);
        m_flushing = false;
    });
}

} // namespace zolvarin
