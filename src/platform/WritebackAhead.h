#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace zolvarin {

// Pushes what the copies leave in the page cache toward the disk on a thread
// of its own while copying goes on, so that the flush which makes a group
// durable finds most of it written and waits for the rest only: the file
// system now and then for small files, each few MiB of a large one as they
// come. Starting a writeback costs the caller nothing beyond a wake-up,
// where it would otherwise cost the copy its time in the file system. It
// only adds flushes: what is durable, and when, is still the group's flush.
class WritebackAhead
{
public:
    WritebackAhead() = default;
    // Waits for a flush under way.
    ~WritebackAhead();
    WritebackAhead(const WritebackAhead &) = delete;
    WritebackAhead &operator=(const WritebackAhead &) = delete;

    // `fd`, open, holds `bytes` just written. Safe from any thread.
    void written(int fd, std::int64_t bytes);
    // Starts writing back `length` bytes of `fd` from `offset`; false,
    // nothing started, while another flush is under way: the range is then
    // the caller's to ask for again, with what it writes meanwhile. Safe
    // from any thread.
    bool writeRange(int fd, std::int64_t offset, std::int64_t length);

private:
    // Written since the last flush before another is started.
    static constexpr std::int64_t kBytesBetween = 8 << 20;
    static constexpr int kFilesBetween = 1024;

    using Flush = std::function<void(int fd)>;
    // Under the mutex: hands `flush` to the thread with a descriptor of its
    // own for the file of `fd`, which may be closed before the flush begins;
    // false while another flush is under way.
    bool start(int fd, Flush flush);
    void runFlushes();

    std::mutex m_mutex; // guards what follows
    std::condition_variable m_wake;
    std::int64_t m_bytes = 0;
    int m_files = 0;
    Flush m_next;
    int m_nextFd = -1;
    bool m_flushing = false; // from start() until the flush has run
    bool m_quitting = false;
    std::thread m_thread; // from the first flush on
};

} // namespace zolvarin
