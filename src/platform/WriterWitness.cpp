#include "platform/WriterWitness.h"

#include "platform/InotifyEvents.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace zolvarin {
namespace {

constexpr std::uint32_t kWatchedEvents = IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE
                                         | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK;

} // namespace

WriterWitness::WriterWitness() : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

WriterWitness::~WriterWitness()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

void WriterWitness::watch(const std::string &folder)
{
    if (watched(folder))
        readEvents();
}

WriterSighting WriterWitness::sighting(const std::string &folder, const std::string &name)
{
    Sightings *sightings = watched(folder);
    if (!sightings)
        return {};
    readEvents();
    // The folder's sightings may have gone with an overflow or the folder.
    sightings = watched(folder);
    if (!sightings)
        return {};
    const auto found = sightings->find(name);
    return found == sightings->end() ? WriterSighting{} : found->second;
}

WriterWitness::Sightings *WriterWitness::watched(const std::string &folder)
{
    if (m_descriptor < 0)
        return nullptr;
    if (const auto found = m_watchOf.find(folder); found != m_watchOf.end())
        return &m_sightings[found->second];
    const int watch = inotify_add_watch(m_descriptor, folder.c_str(), kWatchedEvents);
    if (watch < 0)
        return nullptr;
    m_watchOf[folder] = watch;
    return &m_sightings[watch];
}

void WriterWitness::readEvents()
{
    readInotifyEvents(m_descriptor, [this](const inotify_event &event) { take(event); });
    // A rename's two halves come together; one left alone went out of sight.
    m_moving.clear();
}

void WriterWitness::take(const inotify_event &event)
{
    if (event.mask & IN_Q_OVERFLOW) {
        // Whatever was seen may be out of date: every file is unseen again,
        // and the folders are watched afresh when next asked.
        for (const auto &[folder, watch] : m_watchOf)
            inotify_rm_watch(m_descriptor, watch);
        m_watchOf.clear();
        m_sightings.clear();
        m_moving.clear();
        return;
    }
    if (event.mask & IN_IGNORED) {
        std::erase_if(m_watchOf, [&](const auto &entry) { return entry.second == event.wd; });
        m_sightings.erase(event.wd);
        return;
    }
    const auto folder = m_sightings.find(event.wd);
    if (folder == m_sightings.end() || event.len == 0 || (event.mask & IN_ISDIR))
        return;
    Sightings &sightings = folder->second;
    const std::string name = event.name;
    if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
        const auto gone = sightings.find(name);
        if (gone == sightings.end())
            return;
        if (event.mask & IN_MOVED_FROM)
            m_moving[event.cookie] = gone->second;
        sightings.erase(gone);
    } else if (event.mask & IN_MOVED_TO) {
        // Renamed within watched folders, it keeps what was seen of it;
        // moved in from elsewhere, its writer was never seen.
        const auto moved = m_moving.find(event.cookie);
        sightings[name] = moved == m_moving.end() ? WriterSighting{} : moved->second;
        if (moved != m_moving.end())
            m_moving.erase(moved);
    } else {
        WriterSighting &seen = sightings[name];
        if (event.mask & IN_OPEN)
            ++seen.opens;
        if (event.mask & (IN_CREATE | IN_MODIFY))
            seen.state = WriterSighting::Writing;
        if (event.mask & IN_CLOSE_WRITE)
            seen.state = WriterSighting::Closed;
    }
}

} // namespace zolvarin
