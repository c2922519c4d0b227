#pragma once

#include "transfer/CopyWorkers.h"
#include "transfer/StartedCopies.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zolvarin {

// Copies of local files made on threads of their own while the sweep goes
// on listing and finishing: a sweep of many small files is bound by the
// system calls of each, and a second processor can make half of them. A
// thread opens the source where a read lease proves it, creates the
// temporary file, passes the content and closes both, and later renames it
// with the rest of its group. Where only the folder's watch or the settle
// looks can prove a source, which are the sweep's thread's to ask, the
// thread hands it back: from then on the sweep opens every source itself,
// as leases are not to be had there. The threads start with the first copy
// and end when this goes.
class LocalCopyThreads : public CopyWorkers
{
public:
    // Two: with the sweep's own, as many as the processors of a small
    // server, and a second copying thread still gains where the sweep waits.
    static constexpr int kThreadsBesideSweep = 2;

    explicit LocalCopyThreads(int threads);
    ~LocalCopyThreads() override;
    LocalCopyThreads(const LocalCopyThreads &) = delete;
    LocalCopyThreads &operator=(const LocalCopyThreads &) = delete;

    void start(const TransferContext &context, Order order) override;
    std::optional<Done> takeOldest(const TransferContext &context, bool wait) override;
    bool holdsNameLike(const std::string &name) const override;
    std::vector<Done> stop() override;

private:
    struct Task;
    struct Job;
    struct Rename;
    class ThreadPorts;
    class ThreadCopy;
    enum class SweepWaits { No, ForRoom, ForCopy };

    void copyJobs(FileSystem &fileSystem);
    // A copy or rename for the threads, one of which is woken now and then.
    template <typename T> void queue(std::deque<std::shared_ptr<T>> &tasks, std::shared_ptr<T> task);
    // On the sweep's thread: the source opened with every proof, then
    // copied on a thread; or, when it cannot be, the copy ended.
    void openHere(const TransferContext &context, std::shared_ptr<Job> job);
    // On a thread: a source that its lease cannot prove goes to the sweep.
    void handBack(std::shared_ptr<Job> job);
    void proveHandedBack(const TransferContext &context);
    // Once the rename is made, here or on a thread.
    void finish(Rename &rename);
    // The oldest copy's progress, unless it was shown a moment ago.
    void showProgress(const TransferContext &context);
    // Whether a copy of `length` bytes may be asked for ahead of the
    // threads, within 1/`share` of the room.
    bool hasRoomAhead(std::int64_t length, int share) const;
    // Waits until `done`, a source handed back (which it opens) or for a
    // dispatch's gap; then, unless done, shows the oldest copy's progress
    // and dispatches the window's events.
    void waitAndDispatch(const TransferContext &context, std::unique_lock<std::mutex> &lock,
                         SweepWaits what, const std::function<bool()> &done);

    std::size_t m_threadCount;
    std::vector<std::thread> m_threads;
    // The sweep's alone.
    StartedCopies<Job> m_started;
    // What the mutex guards: the copies not yet picked up by a thread, those
    // handed back, the end of the threads, the waits on both sides.
    std::mutex m_mutex;
    std::deque<std::shared_ptr<Job>> m_waiting;
    std::deque<std::shared_ptr<Job>> m_handedBack;
    std::deque<std::shared_ptr<Rename>> m_renames;
    bool m_quitting = false;
    std::condition_variable m_jobWaits;
    std::condition_variable m_jobEnded;
    std::atomic<SweepWaits> m_sweepWaits = SweepWaits::No; // on m_jobEnded
    std::atomic<bool> m_cancelled = false;
    // Once a source was handed back, for the rest of the channel's run.
    std::atomic<bool> m_sweepOpens = false;
    // Copies asked for and not yet ended.
    std::atomic<std::size_t> m_unendedFiles = 0;
    std::atomic<std::int64_t> m_unendedBytes = 0;
    std::chrono::steady_clock::time_point m_progressShown{};
};

} // namespace zolvarin
