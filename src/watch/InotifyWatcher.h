#pragma once

#include "watch/FolderWatcher.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace zolvarin {

// Watches local folders through one inotify descriptor, read when the
// thread's event loop finds it ready: a file closed after writing or moved
// into a folder is reported, and a folder that is removed, moved away or
// unmounted is reported lost. Two watches of one folder share the kernel's
// watch.
class InotifyWatcher : public FolderWatcher
{
public:
    // The system's inotify_add_watch; tests put a limit in front of it.
    using AddWatch = std::function<int(int descriptor, const char *path, std::uint32_t mask)>;

    InotifyWatcher();
    explicit InotifyWatcher(AddWatch addWatch);
    ~InotifyWatcher() override;
    InotifyWatcher(const InotifyWatcher &) = delete;
    InotifyWatcher &operator=(const InotifyWatcher &) = delete;

    WatchStart watch(const std::string &folder, const std::string &password,
                     FolderChanges &changes) override;

private:
    class Watch;
    struct Listener
    {
        int id;
        FolderChanges *changes;
    };

    void readEvents();
    void forget(int watchDescriptor, int listenerId);
    std::vector<FolderChanges *> listenersOf(int watchDescriptor) const;

    AddWatch m_addWatch;
    int m_descriptor = -1;
    int m_initError = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<int, std::vector<Listener>> m_listeners; // by watch descriptor
    int m_lastListenerId = 0;
};

} // namespace zolvarin
