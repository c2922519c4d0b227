#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace zolvarin {

// Pushes what small files leave in the page cache toward the disk on a
// thread of its own while copying goes on, so that the flush which makes a
// group durable finds most of it written and waits for the rest only. It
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

private:
    // Written since the last flush before another is started.
    static constexpr std::int64_t kBytesBetween = 8 << 20;
    static constexpr int kFilesBetween = 1024;

    std::mutex m_mutex;
    std::int64_t m_bytes = 0;
    int m_files = 0;
    std::thread m_flush;
    std::atomic<bool> m_flushing = false;
};

} // namespace zolvarin
