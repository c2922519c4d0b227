#pragma once

#include "watch/FolderWatcher.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace zolvarin {

struct SmbWatchState;

// Watches folders on shares by the server's change notification. Each
// watched folder has a connection of its own on a thread of its own, so the
// thread that watches never waits for a server; what the server reports is
// delivered on that thread through its event loop. A server that does not
// notify, or a connection that drops, is reported lost.
class SmbNotifyWatcher : public FolderWatcher
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{10000};

    explicit SmbNotifyWatcher(std::chrono::milliseconds timeout = DefaultTimeout);
    // Waits for every connection's thread, each of which notices within a
    // fraction of a second that it is no longer wanted (or when a logon
    // under way ends).
    ~SmbNotifyWatcher() override;
    SmbNotifyWatcher(const SmbNotifyWatcher &) = delete;
    SmbNotifyWatcher &operator=(const SmbNotifyWatcher &) = delete;

    WatchStart watch(const std::string &folder, const std::string &password,
                     FolderChanges &changes) override;

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<SmbWatchState> state;
    };

    void joinFinished();

    std::chrono::milliseconds m_timeout;
    std::string m_userName;
    QObject m_receiver; // lives on the watching thread
    std::vector<Worker> m_workers;
};

} // namespace zolvarin
