#pragma once

#include "platform/SettleLooks.h"
#include "smb/ShareCopyProtocol.h"
#include "transfer/CopyWorkers.h"
#include "transfer/StartedCopies.h"
#include "transfer/TransferContext.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zolvarin {

// How a program's sweeps get copy workers for their shares.
struct ShareCopySetup
{
    std::string program;          // the executable with the copying mode; empty: none
    std::function<int()> workers; // per sweep, read when a sweep begins; 1 or less: none
    SettleLooks *looks = nullptr; // the program's, which judge the shares' sources
};

// A share a sweep's workers connect to, as the sweep's drive holds it.
struct ShareBinding
{
    char drive;             // 'Y' or 'Z'
    std::string remotePath; // "\\server\share\dir", Windows-1251
    std::string password;
};

// The copy workers of one sweep: processes of the program's executable
// started in the copying mode as copies need them, up to the number asked
// for, each connected to the sweep's shares on its own. Local files never
// leave this process's hands: a local source is opened and proved here and
// handed over open, a local target created here and handed over open, and
// the worker reads or writes the content only. A worker that ends is a
// failed copy of its file; a worker that cannot reach the shares leaves the
// sweep's further copies to this process, one by one. The workers end when
// this goes, deleting the copies that were not renamed.
class ShareCopyWorkers : public CopyWorkers
{
public:
    ShareCopyWorkers(std::string program, int workers, SettleLooks &looks,
                     std::vector<ShareBinding> shares);
    ~ShareCopyWorkers() override;
    ShareCopyWorkers(const ShareCopyWorkers &) = delete;
    ShareCopyWorkers &operator=(const ShareCopyWorkers &) = delete;

    void start(const TransferContext &context, Order order) override;
    std::optional<Done> takeOldest(const TransferContext &context, bool wait) override;
    bool holdsNameLike(const std::string &name) const override;
    std::vector<Done> stop() override;

private:
    struct Worker;
    struct Job;
    class WorkerCopy;

    Worker *freeWorker();
    Worker *startWorker();
    void send(const TransferContext &context, Worker &worker, const std::shared_ptr<Job> &job);
    void copyHere(const TransferContext &context, Job &job);
    // Reads what the workers said within `timeoutMs` (-1: until one says
    // something); with `dispatch`, shows the progress and dispatches the
    // window's events.
    void listen(int timeoutMs, bool dispatch);
    void hear(Worker &worker, WorkerMessage message);
    void openLocalTarget(Worker &worker, const WorkerMessage &message);
    void ended(Worker &worker, const WorkerMessage &message);
    void lost(Worker &worker);
    void showProgress();
    // The worker's yes or no to the question `call` answers for a copy;
    // no once the worker is gone.
    bool answer(Worker &worker, WorkerCall call, const std::string &id);

    std::string m_program;
    std::size_t m_most;
    SettleLooks &m_looks;
    std::vector<ShareBinding> m_shares;
    const TransferContext *m_context = nullptr;
    std::vector<std::unique_ptr<Worker>> m_workers;
    StartedCopies<Job> m_started;
    std::uint64_t m_nextId = 1;
    bool m_workersFail = false;
    std::string m_shownProgress;
};

} // namespace zolvarin
