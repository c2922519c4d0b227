#include "transfer/LeftoverTemporaries.h"

#include "transfer/TemporaryTarget.h"

#include <vector>

namespace zolvarin {

void removeLeftoverTemporaries(FileSystem &fileSystem, const std::string &folder)
{
    // Names first: a folder being read is not changed under the enumeration.
    std::vector<std::string> temporaries;
    FileEntry entry;
    for (const auto files = fileSystem.enumerate(folder); files->next(entry);) {
        if (isTemporaryName(entry.nativeName))
            temporaries.push_back(entry.nativeName);
    }
    for (const std::string &name : temporaries)
        fileSystem.removeOwnLeftover(folder + name, kLeftoverIdle);
}

} // namespace zolvarin
