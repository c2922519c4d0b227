#include "transfer/LocalCopyThreads.h"

#include "transfer/BlockCopy.h"
#include "transfer/FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace zolvarin {
namespace {

// How long the window may wait for its events while the threads copy: as
// long as its pump lets them wait, so that Stop ends a copy as soon as it
// would one by one.
constexpr auto kDispatchEvery = std::chrono::milliseconds(1);
// How often the progress may change: no screen shows more.
constexpr auto kProgressEvery = std::chrono::milliseconds(20);
// Copies asked for and not yet ended while the threads open their own
// sources: none of them holds a lease before its copy starts, so only their
// number is bounded, high enough that the sweep and the threads seldom wait
// for each other (each wait costs two switches of thread).
constexpr std::size_t kMostQueuedAhead = 256;
// Sources the sweep opened and not yet copied: enough to keep the threads
// busy, few and small enough that a program which opens one of them to
// write it (and waits for the read lease to be given back) waits no longer
// than a copy of a few megabytes.
constexpr std::size_t kMostOpenedAhead = 16;
constexpr std::int64_t kMostBytesAhead = 4 << 20;
// A thread is woken once this many copies wait, or when the sweep waits
// for a copy: waking it for every small file would cost what it saves.
constexpr std::size_t kWakeWhenWaiting = 8;

// The sweep was cut short: the copy under way ends between blocks.
class CopyCancelled : public std::exception
{};

} // namespace

// What a thread does: a copy, or the rename that finishes one.
struct LocalCopyThreads::Task
{
    virtual ~Task() = default;
    // Does the task and marks it ended.
    virtual void run(ThreadPorts &ports) = 0;

    bool picked = false; // by a thread; guarded by the threads' mutex
    std::atomic<bool> ended = false;
};

// What a copy on a thread sees of the window: its progress goes to the job,
// where the sweep shows it; a dispatch is where a cut short ends the copy.
class LocalCopyThreads::ThreadPorts : public StatusLine, public EventPump, public Options, public Clock
{
public:
    ThreadPorts(LocalCopyThreads &threads, FileSystem &files) : m_threads(threads), m_files(files) {}

    LocalCopyThreads &threads() const { return m_threads; }

    TransferContext contextFor(Job &job);

    void setInfoProcess(const std::string &text) override;
    void setTime(const std::string &) override {}
    void processEvents() override
    {
        if (m_threads.m_cancelled.load(std::memory_order_relaxed))
            throw CopyCancelled();
    }
    bool isOn(Option) const override { return false; }
    std::string logFileName() const override { return {}; }
    std::uint32_t tickCount() override { return 0; }
    const std::string &clockText() override { return m_noClock; }

private:
    LocalCopyThreads &m_threads;
    FileSystem &m_files;
    LeftoverTemporaries m_noLeftovers;
    Job *m_job = nullptr;
    const std::string m_noClock;
};

struct LocalCopyThreads::Rename : Task
{
    explicit Rename(TemporaryTarget &copy) : target(copy) {}

    void run(ThreadPorts &) override { run(); }
    void run()
    {
        renamed = target.rename();
        ended = true;
    }

    TemporaryTarget &target;
    bool renamed = false;
};

// A copy a thread made; its rename, asked for with the rest of its group's,
// is made by a thread too.
class LocalCopyThreads::ThreadCopy : public FinishedCopy
{
public:
    ThreadCopy(LocalCopyThreads &threads, std::unique_ptr<TemporaryTarget> target)
        : m_threads(threads), m_target(std::move(target))
    {
    }
    ~ThreadCopy() override
    {
        // No rename outlives its file.
        if (m_rename)
            m_threads.finish(*m_rename);
    }

    void prepareRename() override
    {
        if (!m_rename) {
            m_rename = std::make_shared<Rename>(*m_target);
            m_threads.queue(m_threads.m_renames, m_rename);
        }
    }
    bool rename() override
    {
        if (!m_rename)
            return m_target->rename();
        m_threads.finish(*m_rename);
        return m_rename->renamed;
    }

private:
    LocalCopyThreads &m_threads;
    std::unique_ptr<TemporaryTarget> m_target;
    std::shared_ptr<Rename> m_rename;
};

struct LocalCopyThreads::Job : Task, std::enable_shared_from_this<Job>
{
    explicit Job(Order copyOrder)
        : order(std::move(copyOrder)), shown(order.entry.name), progress(shown.at(0))
    {
    }

    Order order;
    std::unique_ptr<ReadableFile> source;
    FileStamp sourceStamp;
    std::int64_t length = 0; // as listed
    ProgressText shown;      // the thread's, once it has the job
    std::mutex progressMutex;
    std::string progress; // guarded by progressMutex
    std::exception_ptr error;
    std::unique_ptr<FinishedCopy> copy; // null: not copied
    PassedOverFiles passedOver;

    void run(ThreadPorts &ports) override
    {
        const TransferContext context = ports.contextFor(*this);
        if (!source) {
            int openError = 0;
            source = context.fileSystem.openSourceUnderLease(order.sourcePath, openError);
            if (!source && openError == ENOLCK) {
                ports.threads().handBack(shared_from_this());
                return;
            }
        }
        if (source)
            copyOpened(context, ports.threads());
        end(ports.threads());
    }
    void copyOpened(const TransferContext &context, LocalCopyThreads &threads)
    {
        sourceStamp = source->stampAtOpen();
        try {
            std::unique_ptr<TemporaryTarget> target =
                copyOpenedToTemporary(context, *source, shown, order.targetPath, order.existing);
            if (target)
                copy = std::make_unique<ThreadCopy>(threads, std::move(target));
        } catch (const CopyCancelled &) {
        } catch (...) {
            error = std::current_exception();
        }
    }
    void end(LocalCopyThreads &threads)
    {
        source.reset();
        threads.m_unendedFiles -= 1;
        threads.m_unendedBytes -= length;
        ended = true;
    }

    Done take() { return {order.entry, order.sourcePath, sourceStamp, std::move(copy)}; }
};

void LocalCopyThreads::ThreadPorts::setInfoProcess(const std::string &text)
{
    const std::lock_guard lock(m_job->progressMutex);
    m_job->progress = text;
}

TransferContext LocalCopyThreads::ThreadPorts::contextFor(Job &job)
{
    m_job = &job;
    return {m_files, *this, *this, *this, *this, m_noLeftovers, job.passedOver};
}

LocalCopyThreads::LocalCopyThreads(int threads) : m_threadCount(std::size_t(std::max(threads, 1)))
{
}

LocalCopyThreads::~LocalCopyThreads()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quitting = true;
        m_cancelled = true;
    }
    m_jobWaits.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void LocalCopyThreads::start(const TransferContext &context, Order order)
{
    if (m_threads.empty())
        for (std::size_t index = 0; index < m_threadCount; ++index)
            m_threads.emplace_back([this, &files = context.fileSystem] { copyJobs(files); });
    const std::int64_t length = std::max<std::int64_t>(order.entry.length, 0);
    if (!hasRoomAhead(length, 1)) {
        // Then on until half the room is free: waking at each copy that
        // ends would cost what the threads save.
        std::unique_lock lock(m_mutex);
        while (!hasRoomAhead(length, 2))
            waitAndDispatch(context, lock, SweepWaits::ForRoom, [&] { return hasRoomAhead(length, 2); });
    }
    auto job = std::make_shared<Job>(std::move(order));
    job->length = length;
    m_started.add(job);
    m_unendedFiles += 1;
    m_unendedBytes += length;
    if (m_sweepOpens) {
        proveHandedBack(context);
        openHere(context, std::move(job));
    } else {
        queue(m_waiting, std::move(job));
    }
    showProgress(context);
    context.events.processEvents();
}

void LocalCopyThreads::openHere(const TransferContext &context, std::shared_ptr<Job> job)
{
    int error = 0;
    job->source = context.fileSystem.openSource(job->order.sourcePath, error);
    if (job->source)
        queue(m_waiting, std::move(job));
    else
        job->end(*this);
}

void LocalCopyThreads::handBack(std::shared_ptr<Job> job)
{
    const std::lock_guard lock(m_mutex);
    job->picked = false;
    m_handedBack.push_back(std::move(job));
    m_sweepOpens = true;
    m_jobEnded.notify_all();
}

void LocalCopyThreads::proveHandedBack(const TransferContext &context)
{
    std::deque<std::shared_ptr<Job>> jobs;
    {
        const std::lock_guard lock(m_mutex);
        jobs.swap(m_handedBack);
    }
    for (std::shared_ptr<Job> &job : jobs)
        openHere(context, std::move(job));
}

bool LocalCopyThreads::hasRoomAhead(std::int64_t length, int share) const
{
    const std::size_t files = m_unendedFiles;
    if (files == 0)
        return true;
    if (!m_sweepOpens)
        return files < kMostQueuedAhead / share;
    return files < kMostOpenedAhead / share && m_unendedBytes + length <= kMostBytesAhead / share;
}

void LocalCopyThreads::showProgress(const TransferContext &context)
{
    // Small files start faster than a screen shows them.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_progressShown < kProgressEvery)
        return;
    m_progressShown = now;
    Job &oldest = m_started.oldest();
    const std::lock_guard lock(oldest.progressMutex);
    context.status.setInfoProcess(oldest.progress);
}

std::optional<CopyWorkers::Done> LocalCopyThreads::takeOldest(const TransferContext &context, bool wait)
{
    if (m_started.empty())
        return std::nullopt;
    const auto oldestEnded = [this] { return m_started.oldest().ended.load(); };
    if (wait && !oldestEnded()) {
        std::unique_lock lock(m_mutex);
        while (!oldestEnded())
            waitAndDispatch(context, lock, SweepWaits::ForCopy, oldestEnded);
    }
    if (!oldestEnded())
        return std::nullopt;
    const std::shared_ptr<Job> job = m_started.takeOldest();
    for (PassedOver &passed : job->passedOver.take())
        context.passedOver.note(std::move(passed.name), passed.reason);
    m_started.raiseErrorOf(*job);
    return job->take();
}

bool LocalCopyThreads::holdsNameLike(const std::string &name) const
{
    return m_started.holdsNameLike(name);
}

std::vector<CopyWorkers::Done> LocalCopyThreads::stop()
{
    const std::size_t keep = m_started.endedBeforeStop();
    {
        std::unique_lock lock(m_mutex);
        m_cancelled = true;
        m_waiting.clear(); // copies not yet begun; the renames asked for go on
        // The copies under way end at their next block.
        m_sweepWaits = SweepWaits::ForCopy;
        m_jobEnded.wait(lock, [this] {
            const auto &jobs = m_started.all();
            return std::all_of(jobs.begin(), jobs.end(),
                               [](const auto &job) { return !job->picked || job->ended; });
        });
        m_handedBack.clear(); // also those handed back meanwhile
        m_sweepWaits = SweepWaits::No;
        m_cancelled = false;
        m_unendedFiles = 0;
        m_unendedBytes = 0;
    }
    // Beyond those kept, given up: whatever they made goes.
    const std::deque<std::shared_ptr<Job>> jobs = m_started.release();
    std::vector<Done> kept;
    for (std::size_t index = 0; index < keep; ++index)
        kept.push_back(jobs[index]->take());
    return kept;
}

void LocalCopyThreads::waitAndDispatch(const TransferContext &context,
                                       std::unique_lock<std::mutex> &lock, SweepWaits what,
                                       const std::function<bool()> &done)
{
    m_jobWaits.notify_all();
    m_sweepWaits = what;
    const bool woken =
        m_jobEnded.wait_for(lock, kDispatchEvery, [&] { return done() || !m_handedBack.empty(); });
    m_sweepWaits = SweepWaits::No;
    if (!m_handedBack.empty()) {
        lock.unlock();
        proveHandedBack(context);
        lock.lock();
        return;
    }
    if (woken)
        return;
    lock.unlock();
    showProgress(context);
    context.status.setTime(context.clock.clockText());
    context.events.processEvents();
    lock.lock();
}

template <typename T>
void LocalCopyThreads::queue(std::deque<std::shared_ptr<T>> &tasks, std::shared_ptr<T> task)
{
    const std::lock_guard lock(m_mutex);
    tasks.push_back(std::move(task));
    if (tasks.size() % kWakeWhenWaiting == 0)
        m_jobWaits.notify_all();
}

void LocalCopyThreads::finish(Rename &rename)
{
    std::unique_lock lock(m_mutex);
    m_jobWaits.notify_all();
    while (!rename.ended) {
        // Rather than wait, this thread makes a rename still waiting: the
        // one asked for, or else the last.
        std::shared_ptr<Rename> made;
        if (!rename.picked) {
            const auto mine = std::find_if(m_renames.begin(), m_renames.end(), [&](const auto &waiting) {
                return waiting.get() == &rename;
            });
            made = *mine;
            m_renames.erase(mine);
        } else if (!m_renames.empty()) {
            made = std::move(m_renames.back());
            m_renames.pop_back();
        } else {
            m_sweepWaits = SweepWaits::ForCopy;
            m_jobEnded.wait(lock, [&] { return rename.ended.load(); });
            m_sweepWaits = SweepWaits::No;
            continue;
        }
        made->picked = true;
        lock.unlock();
        made->run();
        lock.lock();
    }
}

void LocalCopyThreads::copyJobs(FileSystem &fileSystem)
{
    ThreadPorts ports(*this, fileSystem);
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(m_mutex);
            m_jobWaits.wait(lock,
                            [this] { return m_quitting || !m_renames.empty() || !m_waiting.empty(); });
            if (m_quitting)
                return;
            // Renames first: their group waits for them.
            if (!m_renames.empty()) {
                task = std::move(m_renames.front());
                m_renames.pop_front();
            } else {
                task = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            task->picked = true;
        }
        task->run(ports);
        // The sweep looks at what it waits for under the mutex.
        if (m_sweepWaits == SweepWaits::ForCopy
            || (m_sweepWaits == SweepWaits::ForRoom && hasRoomAhead(0, 2))) {
            const std::lock_guard lock(m_mutex);
            m_jobEnded.notify_all();
        }
    }
}

} // namespace zolvarin
