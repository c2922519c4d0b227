/*
 * Gathers copies until a count, size or age limit is reached, then finishes them together. add()
 * grows the waiting list, the names and the byte sum in step, and complete() resets all three
 * before it touches a file. Each stage of complete() covers the whole group before the next
 * begins.
 */
#include "transfer/CopyGroup.h"

#include <utility>

namespace zolvarin {

CopyGroup::CopyGroup(FileSystem &fileSystem, std::string folder, bool deleteSources, Limits limits)
    : m_fileSystem(fileSystem), m_folder(std::move(folder)), m_deleteSources(deleteSources),
      m_limits(limits)
{
}

void CopyGroup::add(const FileEntry &entry, std::string sourcePath, const FileStamp &sourceStamp,
                    std::unique_ptr<FinishedCopy> copy, std::uint32_t tick)
{
    // The age runs from the first copy of the group; later ones do not extend it.
    if (m_waiting.empty())
        m_firstTick = tick;
    m_bytes += entry.length;
    m_names.add(entry.name);
    m_waiting.push_back({entry, std::move(sourcePath), sourceStamp, std::move(copy)});
}

bool CopyGroup::isDue(std::uint32_t tick) const
{
    // Unsigned subtraction survives a wrap of the tick count: a first tick of 4294967000 and a
    // present one of 1704 give 2000, which is due under kLimits.
    return !m_waiting.empty()
           && (m_waiting.size() >= m_limits.files || m_bytes >= m_limits.bytes
               || std::uint32_t(tick - m_firstTick) >= m_limits.milliseconds);
}

bool CopyGroup::holdsNameLike(const std::string &name) const
{
    return m_names.holdsNameLike(name);
}

std::vector<CopyGroup::Finished> CopyGroup::complete()
{
    std::vector<Waiting> waiting = std::exchange(m_waiting, {});
    m_names.clear();
    m_bytes = 0;
    std::vector<Finished> finished;
    finished.reserve(waiting.size());
    if (waiting.empty())
        return finished;

    const bool durable = m_fileSystem.flushContents(m_folder);
    // Without durable content nothing is renamed, and the whole group ends as Failed.
    if (durable)
        for (Waiting &file : waiting)
            if (file.copy)
                file.copy->prepareRename();
    for (Waiting &file : waiting) {
        // A null copy has no rename to do, so the flush alone makes it Copied.
        const bool renamed = durable && (!file.copy || file.copy->rename());
        finished.push_back({std::move(file.entry), renamed ? Outcome::Copied : Outcome::Failed});
    }
    // A deletion that a power loss could keep while losing the rename would
    // lose the file: the sources wait for the folder.
    if (!m_fileSystem.flushFolder(m_folder) || !m_deleteSources)
        return finished;
    // Every deletion is asked for before the first answer is fetched, so those made elsewhere can
    // overlap. The index works for both vectors because finished was filled in the order of
    // waiting.
    std::vector<bool> askedElsewhere(waiting.size());
    for (std::size_t index = 0; index < waiting.size(); ++index)
        askedElsewhere[index] = finished[index].outcome == Outcome::Copied && waiting[index].copy
                                && waiting[index].copy->askSourceDeletion(waiting[index].sourcePath,
                                                                          waiting[index].sourceStamp);
    for (std::size_t index = 0; index < waiting.size(); ++index) {
        // A source written to since its copy holds more than the target.
        const Waiting &file = waiting[index];
        if (finished[index].outcome == Outcome::Copied
            && (askedElsewhere[index] ? file.copy->sourceDeleted()
                                      : m_fileSystem.deleteSource(file.sourcePath, file.sourceStamp)))
            finished[index].outcome = Outcome::Moved;
    }
    return finished;
}

} // namespace zolvarin
