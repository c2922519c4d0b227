/*
 * Filters a folder's enumeration one entry at a time and gathers the aside names met on the way,
 * so their list is complete only once next has returned false.
 */
#include "transfer/MatchingFiles.h"

#include "model/TextRules.h"
#include "platform/FreshNames.h"
#include "transfer/TemporaryName.h"

namespace zolvarin {

MatchingFiles::MatchingFiles(FileSystem &fileSystem, const std::string &folder, std::string mask)
    : m_mask(maskOrAll(std::move(mask))), m_enumeration(fileSystem.enumerate(folder))
{
}

std::string MatchingFiles::maskOrAll(std::string mask)
{
    CutSpaces(mask);
    return mask.empty() ? "*.*" : mask;
}

bool MatchingFiles::isPlainName(const std::string &name)
{
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool MatchingFiles::next(FileEntry &entry)
{
    while (m_enumeration->next(entry)) {
        // Tested before length and mask, so an aside name is noted even when its file is empty or
        // does not match.
        if (isAsideName(entry.nativeName)) {
            m_asideNames.push_back(entry.nativeName);
            continue;
        }
        if (entry.length > 0 && isPlainName(entry.nativeName) && !isTemporaryName(entry.nativeName)
            && m_mask.matches(entry.name))
            return true;
    }
    return false;
}

} // namespace zolvarin
