#pragma once

#include "platform/FileSystem.h"
#include "transfer/WildcardMask.h"

#include <memory>
#include <string>
#include <vector>

namespace zolvarin {

// The files of a folder that take part in a sweep, in the order the file
// system gives them: those whose shown name matches the mask (trimmed; empty
// means "*.*") with a length above zero. Passed over as well: a name that could reach
// outside the folder (a path separator in it, "." or "..") and the temporary
// file of an unfinished copy, which is not a real file.
class MatchingFiles
{
public:
    MatchingFiles(FileSystem &fileSystem, const std::string &folder, std::string mask);

    bool next(FileEntry &entry);
    // The names passed over so far that a deletion cut off left aside.
    const std::vector<std::string> &asideNames() const { return m_asideNames; }

private:
    static std::string maskOrAll(std::string mask);
    static bool isPlainName(const std::string &name);

    WildcardMask m_mask;
    std::unique_ptr<FileEnumeration> m_enumeration;
    std::vector<std::string> m_asideNames;
};

} // namespace zolvarin
