#pragma once

#include "platform/FileSystem.h"

#include <chrono>
#include <string>
#include <unordered_map>

namespace zolvarin {

// How long a temporary file of ours must have looked the same before it
// counts as left over. A live copy changes its temporary file with every
// block and renames it within seconds of the last one; five minutes is far
// beyond any pause of a copy that is still going (a share's reconnect
// included).
constexpr std::chrono::minutes kLeftoverIdle{5};

// Takes back the temporary files of ours that a killed copy, or one whose
// source is since gone, left in the To folders. A folder is looked at once
// per idle time at most, so that a run with nothing to copy does not list a
// big folder; a temporary of ours that looked the same at two looks that far
// apart is removed, whoever its owner (a copy gives it the source's), and
// judged by this program's clock alone, never by a server's. Whatever is not
// ours by its name's mark, or is not a plain file, stays.
class LeftoverTemporaries
{
public:
    using Clock = std::chrono::steady_clock;

    explicit LeftoverTemporaries(std::chrono::milliseconds idle = kLeftoverIdle) : m_idle(idle) {}

    // Called before a sweep writes anything in `folder` (a native folder path
    // ending with its separator), so none of them is one this run writes.
    // `identity` is the folder's (FileSystem::folderIdentity); a folder
    // without one is not looked at.
    void removeFrom(FileSystem &fileSystem, const std::string &folder, const std::string &identity);

private:
    struct FolderLook
    {
        Clock::time_point at;
        std::unordered_map<std::string, FileStamp> temporaries; // by name, as seen then
    };

    std::chrono::milliseconds m_idle;
    std::unordered_map<std::string, FolderLook> m_folders; // by identity
};

} // namespace zolvarin
