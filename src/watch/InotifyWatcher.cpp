/*
 * Turns inotify events into calls on FolderChanges listeners. watch() adds a folder to the shared
 * descriptor and files the listener under the watch descriptor it gets back; a notifier on the
 * event loop then calls readEvents, which first collects the events and afterwards reports them.
 * The Watch handed out stands for one listener, and destroying it calls forget. It refers back to
 * the watcher, so the watcher must outlive it.
 */
#include "watch/InotifyWatcher.h"

#include "platform/Encoding.h"
#include "platform/InotifyEvents.h"
#include "watch/WatchFailure.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace zolvarin {
namespace {

// A file that is complete: closed after writing, or moved or renamed in.
// The rest tells when the folder itself goes.
constexpr std::uint32_t kWatchedEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

} // namespace

class InotifyWatcher::Watch : public FolderWatch
{
public:
    Watch(InotifyWatcher &watcher, int watchDescriptor, int listenerId)
        : m_watcher(watcher), m_watchDescriptor(watchDescriptor), m_listenerId(listenerId)
    {
    }
    ~Watch() override { m_watcher.forget(m_watchDescriptor, m_listenerId); }

private:
    InotifyWatcher &m_watcher;
    const int m_watchDescriptor;
    const int m_listenerId;
};

InotifyWatcher::InotifyWatcher() : InotifyWatcher(&inotify_add_watch)
{
}

InotifyWatcher::InotifyWatcher(AddWatch addWatch) : m_addWatch(std::move(addWatch))
{
    m_descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0) {
        // Saved at once because later calls overwrite errno; each watch() on this object then
        // fails with this reason.
        m_initError = errno;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
}

InotifyWatcher::~InotifyWatcher()
{
    // The notifier goes before the descriptor is closed, so that it never polls a closed one.
    m_notifier.reset();
    if (m_descriptor >= 0)
        close(m_descriptor);
}

WatchStart InotifyWatcher::watch(const std::string &folder, const std::string &, FolderChanges &changes)
{
    if (m_descriptor < 0)
        return {nullptr, WatchFailureText(m_initError)};
    // Cleared so that an m_addWatch that fails without setting errno is reported as EIO, not as
    // some earlier error.
    errno = 0;
    const int watchDescriptor = m_addWatch(m_descriptor, cp1251ToUtf8(folder).c_str(), kWatchedEvents);
    if (watchDescriptor < 0)
        return {nullptr, WatchFailureText(errno ? errno : EIO)};
    const int id = ++m_lastListenerId;
    // The kernel returns the same watch descriptor for a folder already watched, so a second watch
    // joins the existing entry and only the id tells the two apart.
    m_listeners[watchDescriptor].push_back({id, &changes});
    return {std::make_unique<Watch>(*this, watchDescriptor, id), {}};
}

// The kernel's watch is removed with its last listener. After a loss readEvents has already erased
// the entry, and the Watch destroyed later finds nothing to do.
void InotifyWatcher::forget(int watchDescriptor, int listenerId)
{
    const auto found = m_listeners.find(watchDescriptor);
    if (found == m_listeners.end())
        return;
    std::erase_if(found->second, [&](const Listener &listener) { return listener.id == listenerId; });
    if (!found->second.empty())
        return;
    m_listeners.erase(found);
    inotify_rm_watch(m_descriptor, watchDescriptor);
}

// Returns a copy, because a callback may start or drop a watch and so change the vector being
// walked.
std::vector<FolderChanges *> InotifyWatcher::listenersOf(int watchDescriptor) const
{
    std::vector<FolderChanges *> listeners;
    if (const auto found = m_listeners.find(watchDescriptor); found != m_listeners.end())
        for (const Listener &listener : found->second)
            listeners.push_back(listener.changes);
    return listeners;
}

void InotifyWatcher::readEvents()
{
    // Names are gathered per folder over everything that is ready, so that a
    // burst reaches each listener in a few reports.
    std::map<int, std::vector<std::string>> arrived;
    std::vector<int> gone;
    bool overflowed = false;
    // IN_DELETE_SELF needs no branch of its own: the kernel follows it with IN_IGNORED, which also
    // comes after an unmount.
    readInotifyEvents(m_descriptor, [&](const inotify_event &event) {
        if (event.mask & IN_Q_OVERFLOW)
            overflowed = true;
        else if (event.mask & (IN_IGNORED | IN_MOVE_SELF))
            gone.push_back(event.wd);
        else if (event.len > 0 && (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO))) {
            // A name the program's texts cannot hold is passed over by the
            // sweeps as well.
            if (std::optional<std::string> name = utf8ToCp1251(event.name))
                arrived[event.wd].push_back(std::move(*name));
        }
    });
    for (const auto &[watchDescriptor, names] : arrived)
        for (FolderChanges *changes : listenersOf(watchDescriptor))
            changes->filesArrived(names);
    // An overflow event belongs to no single folder, so every listener is told. The map is copied
    // because a callback may change it.
    if (overflowed)
        for (const auto &[watchDescriptor, listeners] : std::map(m_listeners))
            for (const Listener &listener : listeners)
                listener.changes->namesLost();
    // The listeners are fetched before the erase, which would leave none to find. An IN_IGNORED
    // caused by our own inotify_rm_watch has no entry any more and is reported to nobody.
    for (const int watchDescriptor : gone) {
        const std::vector<FolderChanges *> listeners = listenersOf(watchDescriptor);
        // A folder moved away is still watched where it went, which is no
        // longer the channel's folder.
        if (m_listeners.erase(watchDescriptor) > 0)
            inotify_rm_watch(m_descriptor, watchDescriptor);
        for (FolderChanges *changes : listeners)
            changes->watchLost(cp1251Text(u"папка удалена или перемещена"));
    }
}

} // namespace zolvarin
