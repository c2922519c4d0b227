#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>

namespace zolvarin {

// What a sweep's To folder held when it was listed, so that the sweep need
// not look up each target's name before its copy: a name that was free
// then has nothing at it to keep or to refuse the copy for. The folder is
// listed once its listing costs no more than the lookups asked for so far,
// and only where the back end takes a name by its bytes alone.
class TargetNames
{
public:
    TargetNames(FileSystem &fileSystem, std::string folder);

    // Whether nothing had the name when the folder was listed; false, to be
    // looked up, where it was not (yet) listed. Asked once per target.
    bool wasFree(const std::string &nativeName);

private:
    FileSystem &m_fileSystem;
    std::string m_folder;
    std::size_t m_asked = 0;
    std::size_t m_nextListing = 1;
    std::optional<std::unordered_set<std::string>> m_names;
};

} // namespace zolvarin
