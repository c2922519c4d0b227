#include "watch/SmbNotifyWatcher.h"

#include "platform/Encoding.h"
#include "platform/LoginUser.h"
#include "platform/SmbPath.h"
#include "platform/SmbSession.h"
#include "watch/WatchFailure.h"

#include <libsmbclient.h>

#include <atomic>
#include <cerrno>
#include <string.h>

namespace zolvarin {

// Between one watch, on the watching thread, and its connection's thread.
struct SmbWatchState
{
    QObject *receiver = nullptr;
    std::atomic<bool> stop = false;
    std::atomic<bool> finished = false;
    // Touched on the watching thread only; null once the watch has gone.
    FolderChanges *changes = nullptr;
};

namespace {

using State = std::shared_ptr<SmbWatchState>;

// How often a waiting notification looks whether it is still wanted.
constexpr unsigned kStopCheckMilliseconds = 250;

// Runs `report` with the listener on the watching thread, if the watch is
// still there by then.
template <class Report> void post(const State &state, Report report)
{
    QMetaObject::invokeMethod(
        state->receiver,
        [state, report = std::move(report)] {
            if (state->changes)
                report(*state->changes);
        },
        Qt::QueuedConnection);
}

void reportLost(const State &state, int error)
{
    if (!state->stop)
        post(state,
             [reason = WatchFailureText(error)](FolderChanges &changes) { changes.watchLost(reason); });
    state->finished = true;
}

class Watch : public FolderWatch
{
public:
    explicit Watch(State state) : m_state(std::move(state)) {}
    ~Watch() override
    {
        m_state->changes = nullptr;
        m_state->stop = true;
    }

private:
    State m_state;
};

// A name added, renamed in, or written to: the server has no word for a
// file closed after writing, so a write counts, and the run that follows
// decides what it takes.
bool isArrival(std::uint32_t action)
{
    return action == SMBC_NOTIFY_ACTION_ADDED || action == SMBC_NOTIFY_ACTION_NEW_NAME
           || action == SMBC_NOTIFY_ACTION_MODIFIED;
}

int notified(const smbc_notify_callback_action *actions, size_t count, void *data)
{
    const State &state = *static_cast<const State *>(data);
    if (state->stop)
        return 1;
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        if (isArrival(actions[i].action) && actions[i].filename)
            if (std::optional<std::string> name = utf8ToCp1251(actions[i].filename))
                names.push_back(std::move(*name));
    if (!names.empty())
        post(state, [names = std::move(names)](FolderChanges &changes) { changes.filesArrived(names); });
    return 0;
}

// The connection's thread: logs on, opens the folder and waits for the
// server's notifications until the watch goes or the connection fails.
void watchOnConnection(State state, SmbLocation location, std::string userName, std::string password,
                       std::chrono::milliseconds timeout)
{
    const std::shared_ptr<SmbSession> session = SmbSession::open(userName, password, timeout);
    explicit_bzero(password.data(), password.size());
    if (!session)
        return reportLost(state, ENOMEM);
    SMBCCTX *context = session->context();
    errno = 0;
    SMBCFILE *folder = smbc_getFunctionOpendir(context)(context, location.url().c_str());
    if (!folder)
        return reportLost(state, smbFailureCode());
    errno = 0;
    const int result = smbc_getFunctionNotify(context)(
        context, folder, false, SMBC_NOTIFY_CHANGE_FILE_NAME | SMBC_NOTIFY_CHANGE_LAST_WRITE,
        kStopCheckMilliseconds, &notified, &state);
    // A notification that ends without an error while still wanted is a
    // connection that ended all the same.
    const int error = result < 0 ? smbFailureCode() : ECONNRESET;
    smbc_getFunctionClosedir(context)(context, folder);
    reportLost(state, error);
}

} // namespace

SmbNotifyWatcher::SmbNotifyWatcher(std::chrono::milliseconds timeout)
    : m_timeout(timeout), m_userName(LoginUserName())
{
}

SmbNotifyWatcher::~SmbNotifyWatcher()
{
    for (Worker &worker : m_workers) {
        worker.state->stop = true;
        worker.thread.join();
    }
}

WatchStart SmbNotifyWatcher::watch(const std::string &folder, const std::string &password,
                                   FolderChanges &changes)
{
    joinFinished();
    std::optional<SmbLocation> location = SmbLocation::parse(folder);
    if (!location)
        return {nullptr, WatchFailureText(ENOENT)};
    auto state = std::make_shared<SmbWatchState>();
    state->receiver = &m_receiver;
    state->changes = &changes;
    m_workers.push_back({std::thread(watchOnConnection, state, std::move(*location), m_userName,
                                     cp1251ToUtf8(password), m_timeout),
                         state});
    return {std::make_unique<Watch>(state), {}};
}

void SmbNotifyWatcher::joinFinished()
{
    std::erase_if(m_workers, [](Worker &worker) {
        if (!worker.state->finished)
            return false;
        worker.thread.join();
        return true;
    });
}

} // namespace zolvarin
