/*
 * Copies files for a sweep in child processes when a path lies on a lettered drive, and in this
 * process otherwise. An order becomes a job, which goes to an idle worker over its socket or is
 * copied on the spot; reports come back through one polling loop that updates the job, and results
 * are taken in the order the jobs were started. A finished copy still talks to the worker that
 * made it, for its rename, its drop or the deletion of its source. The workers, the job queue and
 * the transfer context last given are shared state without locks, so all calls belong on one
 * thread. Finished copies refer to this object and must be gone before it is.
 */
#include "smb/ShareCopyWorkers.h"

#include "platform/DriveTable.h"
#include "platform/Error.h"
#include "platform/FileDescriptor.h"
#include "smb/ShareCopyProtocol.h"
#include "smb/ShareCopyWorker.h"
#include "transfer/FileCopy.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>

extern char **environ;

namespace zolvarin {
namespace {

// How long the window may wait for its events while the workers copy.
constexpr int kDispatchEveryMs = 20;
// How long workers have to delete their leftovers and end.
constexpr auto kEndingTime = std::chrono::seconds(10);

} // namespace

// One ordered copy. The queue and the worker at it share the job, so one that stop() lets go of
// lives on until its worker reports back.
struct ShareCopyWorkers::Job
{
    std::string id;
    Order order;
    // Stays open here while the worker reads through its descriptor, so that on the worker's
    // report it can still be asked whether the file changed.
    std::unique_ptr<ReadableFile> localSource;
    std::unique_ptr<TemporaryTarget> localTarget;
    std::string progress;
    // Nothing more will come for this job; also set when it failed, in which case there is no
    // copy.
    bool ended = false;
    bool abandoned = false; // given up: whatever it made goes
    std::exception_ptr error;
    FileStamp sourceStamp;
    std::unique_ptr<FinishedCopy> copy; // null: not copied

    // Moves the copy out, so it is good for one call.
    Done take() { return {order.entry, order.sourcePath, sourceStamp, std::move(copy)}; }
};

// A child process and this side's end of its socket. One that is lost stays in the list with its
// socket closed: finished copies hold references to it, and its process has yet to be waited for.
struct ShareCopyWorkers::Worker
{
    Worker(pid_t id, int end) : pid(id), socket(end) {}

    pid_t pid;
    FileDescriptor socket;
    bool ready = false; // it reached every share
    // Null while the worker is idle, which is how freeWorker() finds it.
    std::shared_ptr<Job> job;
    // Answers to renames and deletions asked for, by kind and copy.
    std::map<std::pair<WorkerCall, std::string>, bool> answers;

    bool alive() const { return socket.get() >= 0; }
};

// A copy a worker made: kept by the worker under its temporary name until
// the group has it renamed (deleted when it goes unrenamed), or a local
// target the worker wrote, renamed here. A moved source on a share is
// deleted by the worker too, side by side with the others' deletions.
class ShareCopyWorkers::WorkerCopy : public FinishedCopy
{
public:
    WorkerCopy(ShareCopyWorkers &workers, Worker &worker, std::string id,
               std::unique_ptr<TemporaryTarget> localTarget = nullptr)
        : m_workers(workers), m_worker(worker), m_id(std::move(id)), m_localTarget(std::move(localTarget))
    {
    }

    // Replies still on their way are collected first, or they would stay in the worker's answers
    // with nobody to take them out. A Drop is needed only for a copy whose rename was not asked
    // for, since the worker forgets a copy once it has tried the rename, whether or not that
    // worked.
    ~WorkerCopy() override
    {
        // No answer outlives its question.
        if (m_renameAsked && !m_renameAnswered)
            rename();
        if (m_deletionAsked && !m_deletionAnswered)
            sourceDeleted();
        if (!m_localTarget && !m_renameAsked && m_worker.alive())
            sendMessage(m_worker.socket.get(), {WorkerCall::Drop, {m_id}});
    }

    // Asks without waiting, so that the renames of a group can all be under way in their workers
    // before the first answer is awaited.
    void prepareRename() override
    {
        if (m_localTarget || m_renameAsked)
            return;
        if (m_worker.alive())
            sendMessage(m_worker.socket.get(), {WorkerCall::Rename, {m_id}});
        // Set even when the worker is gone: rename() then does not ask again, and answer() returns
        // false for the lost worker.
        m_renameAsked = true;
    }

    // For a copy on a share, to be called once: answer() takes the reply out, and a second call
    // would wait for one that is not coming.
    bool rename() override
    {
        if (m_localTarget)
            return m_localTarget->rename();
        prepareRename();
        m_renameAnswered = true;
        return m_workers.answer(m_worker, WorkerCall::Renamed, m_id);
    }

    // False means that no question went out, as for a local source or a lost worker;
    // sourceDeleted() must then not be called, as it would wait for a reply to nothing.
    bool askSourceDeletion(const std::string &path, const FileStamp &stamp) override
    {
        if (!DriveTable::isDrivePath(path) || !m_worker.alive())
            return false;
        std::vector<std::string> fields{m_id, path};
        appendStamp(fields, stamp);
        m_deletionAsked = sendMessage(m_worker.socket.get(), {WorkerCall::DeleteSource, std::move(fields)});
        return m_deletionAsked;
    }

    bool sourceDeleted() override
    {
        m_deletionAnswered = true;
        return m_workers.answer(m_worker, WorkerCall::SourceDeleted, m_id);
    }

private:
    // References, so neither the workers object nor the worker may go before this copy.
    ShareCopyWorkers &m_workers;
    Worker &m_worker;
    std::string m_id;
    std::unique_ptr<TemporaryTarget> m_localTarget;
    // Asked but not answered means a reply is still to be collected, which the destructor does.
    bool m_renameAsked = false;
    bool m_renameAnswered = false;
    bool m_deletionAsked = false;
    bool m_deletionAnswered = false;
};

// Starts no process yet; workers are started as orders need them. A count of 0 or less is taken as
// 1, so that freeWorker() has room for at least one.
ShareCopyWorkers::ShareCopyWorkers(std::string program, int workers, SettleLooks &looks,
                                   std::vector<ShareBinding> shares)
    : m_program(std::move(program)), m_most(std::size_t(std::max(workers, 1))), m_looks(looks),
      m_shares(std::move(shares))
{
}

// All sockets are closed before the first wait, so the workers clean up side by side and not one
// after another.
ShareCopyWorkers::~ShareCopyWorkers()
{
    for (auto &share : m_shares)
        explicit_bzero(share.password.data(), share.password.size());
    // The end of the socket is the end of the work: each worker deletes
    // what it copied and did not rename, and ends.
    for (auto &worker : m_workers)
        worker->socket.close();
    // One deadline for all workers together: with three of them the wait is still about ten
    // seconds at most, not thirty.
    const auto deadline = std::chrono::steady_clock::now() + kEndingTime;
    for (auto &worker : m_workers) {
        // Zero means still running; both an ended child and an error end the loop.
        while (waitpid(worker->pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(worker->pid, SIGKILL);
                // Even a killed child must be waited for, or it stays behind as a zombie.
                waitpid(worker->pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// Can block: for a free worker, or for the whole copy when it is made here. A failed job is queued
// like any other, so that its result comes out in its turn. The context is kept by address and
// used by later calls, so it must outlive them or be replaced by a newer one.
void ShareCopyWorkers::start(const TransferContext &context, Order order)
{
    m_context = &context;
    auto job = std::make_shared<Job>();
    job->id = std::to_string(m_nextId++);
    job->order = std::move(order);
    // Either side on a drive is enough for a worker. Without one to be had, the copy is made here
    // as well.
    Worker *worker =
        DriveTable::isDrivePath(job->order.sourcePath) || DriveTable::isDrivePath(job->order.targetPath)
            ? freeWorker()
            : nullptr;
    if (worker)
        send(context, *worker, job);
    else
        copyHere(context, *job);
    m_started.add(std::move(job));
}

// Takes an idle worker first, then starts one while there is room, else listens until a report
// frees one. With a limit of 3 and two busy, a third is started; with three busy, it waits in
// slices of 20 ms. Lost workers do not count, so their places can be filled again.
ShareCopyWorkers::Worker *ShareCopyWorkers::freeWorker()
{
    for (;;) {
        std::size_t alive = 0;
        for (auto &worker : m_workers) {
            if (worker->alive() && !worker->job)
                return worker.get();
            alive += worker->alive();
        }
        // Once starting has failed, busy workers are not waited for either: null sends the copy to
        // this process.
        if (m_workersFail)
            return nullptr;
        if (alive < m_most)
            return startWorker();
        listen(kDispatchEveryMs, true);
    }
}

// Returns without waiting for Ready: the first order can queue in the socket behind the shares.
// Any failure here sets m_workersFail, which ends further attempts.
ShareCopyWorkers::Worker *ShareCopyWorkers::startWorker()
{
    int ends[2];
    if (m_program.empty() || !makeWorkerSocketPair(ends)) {
        m_workersFail = true;
        return nullptr;
    }
    FileDescriptor ours(ends[0]);
    // Closed here on return, so that the worker holds the only copy of its end and its death shows
    // as the socket's end.
    const FileDescriptor theirs(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The worker reads its socket as standard input. The duplicate stays open across exec, while
    // the pair's own descriptors close.
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string argument = kShareCopyArgument;
    char *arguments[] = {m_program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, m_program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        m_workersFail = true;
        return nullptr;
    }
    auto worker = std::make_unique<Worker>(pid, ours.release());
    // The passwords go through the socket, never a command line or the environment.
    WorkerMessage shares{WorkerCall::Shares, {}};
    // Three fields a share, so two shares make six; the worker steps through them in threes.
    for (const ShareBinding &share : m_shares)
        shares.fields.insert(shares.fields.end(),
                             {std::string(1, share.drive), share.remotePath, share.password});
    sendMessage(worker->socket.get(), shares);
    for (std::string &field : shares.fields)
        explicit_bzero(field.data(), field.size());
    m_workers.push_back(std::move(worker));
    return m_workers.back().get();
}

// A local target is sent as an empty path, which makes the worker ask for the file with Opened
// once its source is open.
void ShareCopyWorkers::send(const TransferContext &context, Worker &worker,
                            const std::shared_ptr<Job> &job)
{
    const Order &order = job->order;
    WorkerMessage copy{WorkerCall::Copy,
                       {job->id, order.sourcePath,
                        DriveTable::isDrivePath(order.targetPath) ? order.targetPath : "",
                        order.existing == ExistingTarget::Keep ? "K" : "R"}};
    if (!DriveTable::isDrivePath(order.sourcePath)) {
        // Opened and proved here, where the folder's watch and the looks are.
        int error = 0;
        job->localSource = context.fileSystem.openSource(order.sourcePath, error);
        if (!job->localSource) {
            // The worker has not been given the job yet, so it stays idle, and the job comes out
            // without a copy.
            job->ended = true;
            return;
        }
        // Follows the four fixed fields, so the worker reads the time from field 4 on.
        appendTime(copy.fields, job->localSource->traits().modified);
        copy.descriptor = job->localSource->descriptor();
    } else
        appendTime(copy.fields, std::nullopt);
    // Set before sending, so that lost() finds the job and ends it when the send fails.
    worker.job = job;
    if (!sendMessage(worker.socket.get(), copy))
        lost(worker);
}

// An IoError is kept for takeOldest() to raise in the job's turn, instead of leaving start() while
// older jobs are still open.
void ShareCopyWorkers::copyHere(const TransferContext &context, Job &job)
{
    try {
        job.copy = copyToTemporary(context, job.order.sourcePath, job.order.targetPath,
                                   job.order.existing, job.sourceStamp);
    } catch (const IoError &) {
        job.error = std::current_exception();
    }
    job.ended = true;
}

// A younger job that ended first waits behind the oldest. Null means that nothing was started, or
// that the oldest has not ended and `wait` is false.
std::optional<CopyWorkers::Done> ShareCopyWorkers::takeOldest(const TransferContext &context, bool wait)
{
    m_context = &context;
    if (m_started.empty())
        return std::nullopt;
    // Takes in what has already arrived, without which a caller that does not wait would not see a
    // job end.
    if (!m_started.oldest().ended)
        listen(0, false);
    while (wait && !m_started.oldest().ended)
        listen(kDispatchEveryMs, true);
    if (!m_started.oldest().ended)
        return std::nullopt;
    const std::shared_ptr<Job> job = m_started.takeOldest();
    // The job has left the queue by now, so a raised error does not block the ones behind it.
    m_started.raiseErrorOf(*job);
    return job->take();
}

bool ShareCopyWorkers::holdsNameLike(const std::string &name) const
{
    return m_started.holdsNameLike(name);
}

// Does not wait for the cancelled workers. Each keeps its job, and so counts as busy, until its
// report is heard. With five jobs and a `keep` of 2, the first two are returned and the other
// three are abandoned.
std::vector<CopyWorkers::Done> ShareCopyWorkers::stop()
{
    for (auto &worker : m_workers)
        if (worker->alive() && worker->job)
            sendMessage(worker->socket.get(), {WorkerCall::Cancel, {}});
    const std::size_t keep = m_started.endedBeforeStop();
    const std::deque<std::shared_ptr<Job>> jobs = m_started.release();
    std::vector<Done> kept;
    for (std::size_t index = 0; index < jobs.size(); ++index) {
        Job &job = *jobs[index];
        if (index < keep) {
            kept.push_back(job.take());
            continue;
        }
        job.abandoned = true;
        // Destroying a finished copy sends its worker the Drop.
        job.copy.reset();
        job.localTarget.reset();
    }
    return kept;
}

// A timeout of 0 only looks, and -1 waits without limit. With `dispatch` the window gets its turn
// afterwards; answer() leaves it out, so no window events run from here while a reply is awaited.
void ShareCopyWorkers::listen(int timeoutMs, bool dispatch)
{
    std::vector<pollfd> ears;
    // Runs parallel to `ears`: the same index is the same worker.
    std::vector<Worker *> speakers;
    for (auto &worker : m_workers)
        if (worker->alive()) {
            ears.push_back({worker->socket.get(), POLLIN, 0});
            speakers.push_back(worker.get());
        }
    if (poll(ears.data(), ears.size(), timeoutMs) > 0)
        for (std::size_t index = 0; index < ears.size(); ++index) {
            if (ears[index].revents == 0)
                continue;
            Worker &worker = *speakers[index];
            bool gone = false;
            // Everything waiting is heard before the worker is given up, so a report sent just
            // before its end still counts.
            while (worker.alive())
                if (std::optional<WorkerMessage> message =
                        receiveWaitingMessage(worker.socket.get(), gone))
                    hear(worker, std::move(*message));
                else
                    break;
            if (gone)
                lost(worker);
        }
    if (dispatch && m_context) {
        showProgress();
        m_context->status.setTime(m_context->clock.clockText());
        m_context->events.processEvents();
    }
}

void ShareCopyWorkers::hear(Worker &worker, WorkerMessage message)
{
    // Owns a descriptor that came along, if any, and closes it on return.
    const FileDescriptor unexpected(message.descriptor);
    switch (message.call) {
    case WorkerCall::Ready: worker.ready = true; break;
    case WorkerCall::Look:
        // The worker stands still in its copy until this answer comes.
        sendMessage(worker.socket.get(),
                    {WorkerCall::Settled,
                     {m_looks.hasSettled(message.text(0), stampAt(message, 1)) ? "1" : "0"}});
        break;
    case WorkerCall::Opened: openLocalTarget(worker, message); break;
    case WorkerCall::Progress:
        if (worker.job)
            worker.job->progress = message.text(1);
        break;
    case WorkerCall::Ended: ended(worker, message); break;
    case WorkerCall::Renamed:
    case WorkerCall::SourceDeleted:
        // Kept by kind and copy, as a reply may come in while another one is awaited.
        worker.answers[{message.call, message.text(0)}] = message.number(1) == 1;
        break;
    default: break;
    }
}

// The worker waits for either Target or Abandon, so each way through here sends one of them.
void ShareCopyWorkers::openLocalTarget(Worker &worker, const WorkerMessage &message)
{
    const std::shared_ptr<Job> job = worker.job;
    if (!job || job->abandoned || !m_context) {
        sendMessage(worker.socket.get(), {WorkerCall::Abandon, {message.text(0)}});
        // An abandoned worker goes back to its orders without an Ended report, so the job is ended
        // and the worker freed here.
        if (job)
            job->ended = true;
        worker.job.reset();
        return;
    }
    try {
        // Shares carry no access bits: the new file gets the defaults.
        job->localTarget = std::make_unique<TemporaryTarget>(
            m_context->fileSystem, job->order.targetPath, job->order.existing, kDefaultPermissions);
        if (job->localTarget->file().descriptor() < 0)
            throw IoError(EBADF, job->order.targetPath);
        // The worker writes through the descriptor sent, while the file itself stays with the job
        // to be closed and renamed here.
        sendMessage(worker.socket.get(),
                    {WorkerCall::Target, {job->id}, job->localTarget->file().descriptor()});
    } catch (const IoError &) {
        job->error = std::current_exception();
        job->localTarget.reset();
        sendMessage(worker.socket.get(), {WorkerCall::Abandon, {job->id}});
        job->ended = true;
        worker.job.reset();
    }
}

void ShareCopyWorkers::ended(Worker &worker, const WorkerMessage &message)
{
    // Frees the worker first, so that it can take a new order whatever the report turns out to
    // say.
    const std::shared_ptr<Job> job = std::exchange(worker.job, nullptr);
    if (!job || job->id != message.text(0))
        return;
    job->ended = true;
    // An empty field becomes a zero character, which matches no outcome and leaves the job without
    // a copy.
    const auto outcome = WorkerOutcome(message.text(1).empty() ? '\0' : message.text(1).front());
    const std::string &name = job->order.entry.name;
    // Held locally from here on, so that each return below lets go of whatever was not passed on
    // to a finished copy.
    std::unique_ptr<ReadableFile> localSource = std::move(job->localSource);
    std::unique_ptr<TemporaryTarget> localTarget = std::move(job->localTarget);
    if (job->abandoned) {
        // The worker still holds a finished share copy under its id and must be told to delete it.
        if (outcome == WorkerOutcome::Copied && !localTarget)
            sendMessage(worker.socket.get(), {WorkerCall::Drop, {job->id}});
        return;
    }
    switch (outcome) {
    case WorkerOutcome::Copied:
        if (localSource) {
            // What was read is the whole file only while it is still as it
            // was opened and no writer came.
            if (!localSource->unchangedSinceOpen()) {
                m_context->passedOver.note(name, PassOverReason::SourceChanged);
                sendMessage(worker.socket.get(), {WorkerCall::Drop, {job->id}});
                return;
            }
            job->sourceStamp = localSource->stampAtOpen();
            job->copy = std::make_unique<WorkerCopy>(*this, worker, job->id);
        } else {
            // Fields 0 to 2 are id, outcome and error code, 3 to 5 the source's stamp, and 6 to 8
            // its modified time.
            job->sourceStamp = stampAt(message, 3);
            if (localTarget) {
                FileTraits traits;
                traits.modified = timeAt(message, 6);
                localTarget->file().keepTraits(traits);
                // When closing fails, the job gets no copy, and the temporary target goes on
                // return.
                if (localTarget->close())
                    job->copy =
                        std::make_unique<WorkerCopy>(*this, worker, job->id, std::move(localTarget));
            } else
                job->copy = std::make_unique<WorkerCopy>(*this, worker, job->id);
        }
        return;
    case WorkerOutcome::NameNotHeld:
        m_context->passedOver.note(name, PassOverReason::NameNotHeld);
        return;
    case WorkerOutcome::SourceChanged:
        m_context->passedOver.note(name, PassOverReason::SourceChanged);
        return;
    case WorkerOutcome::Error:
        // The worker sends just the system's code; the path is put back to it here.
        job->error = std::make_exception_ptr(IoError(int(message.number(2)), job->order.targetPath));
        return;
    default: return;
    }
}

// The closed socket is what marks the worker as lost. Its job ends without a copy, and its files
// are let go now, not when the job is taken.
void ShareCopyWorkers::lost(Worker &worker)
{
    worker.socket.close();
    // A worker that ended before reaching its shares stops further ones from being started.
    if (!worker.ready)
        m_workersFail = true;
    if (const std::shared_ptr<Job> job = std::exchange(worker.job, nullptr)) {
        job->ended = true;
        job->localSource.reset();
        job->localTarget.reset();
    }
}

// Shows the oldest unended job alone, so the line does not jump between copies running side by
// side. Until that job has a text, the line stays as it was.
void ShareCopyWorkers::showProgress()
{
    for (const auto &job : m_started.all())
        if (!job->ended) {
            if (!job->progress.empty() && job->progress != m_shownProgress) {
                m_shownProgress = job->progress;
                m_context->status.setInfoProcess(m_shownProgress);
            }
            return;
        }
}

// Looks among the stored replies before it listens: with renames 7 and 8 asked of one worker, the
// reply to 8 may have come in while 7 was awaited. A reply heard before the worker was lost still
// counts; without one, a lost worker means false.
bool ShareCopyWorkers::answer(Worker &worker, WorkerCall call, const std::string &id)
{
    for (;;) {
        if (const auto found = worker.answers.find({call, id}); found != worker.answers.end()) {
            const bool yes = found->second;
            worker.answers.erase(found);
            return yes;
        }
        if (!worker.alive())
            return false;
        listen(-1, false);
    }
}

} // namespace zolvarin
