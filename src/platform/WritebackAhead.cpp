/*
 * Runs writebacks one at a time on a background thread. A caller's flush passes through start()
 * into a single slot; runFlushes() empties the slot, runs the flush and only then lets start()
 * accept another. The destructor lets a flush already handed over finish before it joins the
 * thread.
 */
#include "platform/WritebackAhead.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace zolvarin {

WritebackAhead::~WritebackAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quitting = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void WritebackAhead::written(int fd, std::int64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_bytes += bytes;
    if (++m_files < kFilesBetween && m_bytes < kBytesBetween)
        return;
    // The counts are cleared only when the flush was accepted, so after a refusal the next call,
    // already past the limit, tries again.
    if (start(fd, [](int own) { syncfs(own); })) {
        m_bytes = 0;
        m_files = 0;
    }
}

bool WritebackAhead::writeRange(int fd, std::int64_t offset, std::int64_t length)
{
    const std::lock_guard lock(m_mutex);
    return start(fd, [offset, length](int own) {
        sync_file_range(own, off_t(offset), off_t(length), SYNC_FILE_RANGE_WRITE);
    });
}

bool WritebackAhead::start(int fd, Flush flush)
{
    if (m_flushing)
        return false;
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return false;
    m_next = std::move(flush);
    m_nextFd = own;
    m_flushing = true;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { runFlushes(); });
    m_wake.notify_one();
    return true;
}

void WritebackAhead::runFlushes()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_next || m_quitting; });
        if (!m_next)
            return;
        const Flush flush = std::exchange(m_next, {});
        const int own = std::exchange(m_nextFd, -1);
        // Without the mutex during the flush, callers get their refusal at once instead of waiting
        // for the disk.
        lock.unlock();
        flush(own);
        ::close(own);
        lock.lock();
        m_flushing = false;
    }
}

} // namespace zolvarin
