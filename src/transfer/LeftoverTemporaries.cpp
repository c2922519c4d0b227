/*
 * Compares the stamps of a folder's own temporaries with those kept from the look before and
 * removes the ones that match. The stamps still of use then replace the old ones under the
 * folder's identity.
 */
#include "transfer/LeftoverTemporaries.h"

#include "transfer/TemporaryName.h"

#include <vector>

namespace zolvarin {

void LeftoverTemporaries::removeFrom(FileSystem &fileSystem, const std::string &folder,
                                     const std::string &identity)
{
    if (identity.empty())
        return;
    const Clock::time_point now = Clock::now();
    // A new entry's time is the clock's epoch, perhaps less than the idle time ago, so `first`
    // lets it through.
    const auto [place, first] = m_folders.try_emplace(identity);
    FolderLook &look = place->second;
    if (!first && now - look.at < m_idle)
        return;
    look.at = now;

    // Names first: a folder being read is not changed under the enumeration.
    std::vector<std::string> names;
    FileEntry entry;
    for (const auto files = fileSystem.enumerate(folder); files->next(entry);) {
        if (isOwnTemporaryName(entry.nativeName))
            names.push_back(entry.nativeName);
    }
    std::unordered_map<std::string, FileStamp> seen;
    for (const std::string &name : names) {
        const std::string path = folder + name;
        const std::optional<FileStamp> stamp = fileSystem.leftoverStamp(path);
        if (!stamp)
            continue;
        const auto before = look.temporaries.find(name);
        const bool idle = before != look.temporaries.end() && before->second == *stamp;
        // New, changed or unremovable ones are kept with their present stamp for the next look.
        if (!idle || !fileSystem.removeLeftover(path, *stamp))
            seen.emplace(name, *stamp);
    }
    look.temporaries = std::move(seen);
}

} // namespace zolvarin
