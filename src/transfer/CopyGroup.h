#pragma once

#include "platform/FileSystem.h"
#include "transfer/CaselessNames.h"
#include "transfer/FinishedCopy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zolvarin {

// Complete copies into one folder that wait under their temporary names, so
// that all of them are made durable by one flush. Completing the group keeps,
// for every file, the order: content durable, renamed over the target, the
// rename durable, and only then (moving) the source deleted.
class CopyGroup
{
public:
    struct Limits
    {
        std::size_t files;
        std::int64_t bytes;
        std::uint32_t milliseconds;
    };
    // Bounds on what a power loss may take back and on how late a file shows
    // up under its name. The time and the bytes bound both; the count bounds
    // the bookkeeping a group holds, and is high because each group of small
    // files costs about 90 ms beyond its copies (its flushes, and renames
    // that come apart from the creates), 100,000 files in groups of 10,000
    // a fifth more than in one.
    static constexpr Limits kLimits{50000, 256 * 1024 * 1024, 2000};

    enum class Outcome {
        Failed, // the copy could not be made durable: the target is as it was
        Copied, // durable under the target name (moving: the source stays,
                // also when it was written to since its copy)
        Moved,  // and the source deleted
    };
    struct Finished
    {
        FileEntry entry;
        Outcome outcome;
    };

    CopyGroup(FileSystem &fileSystem, std::string folder, bool deleteSources, Limits limits = kLimits);

    // `tick` is the clock's millisecond count when the copy ended; the
    // source is deleted (moving) only while it is still as `sourceStamp`
    // says. A null copy stands for a target already in place that equals
    // the source: it is made durable like a copy, then its source deleted.
    void add(const FileEntry &entry, std::string sourcePath, const FileStamp &sourceStamp,
             std::unique_ptr<FinishedCopy> copy, std::uint32_t tick);
    bool isDue(std::uint32_t tick) const;
    // Whether a waiting copy has this name as a share would compare it,
    // without regard to case: its target must be in place before another
    // file of that name is looked for or copied. Shown names are compared
    // (FileEntry::name), so names that only show alike count as alike too:
    // erring that way costs an early flush, never a file.
    bool holdsNameLike(const std::string &name) const;

    // Finishes every waiting copy and empties the group; what became of
    // each, in the order they were added. Never raises for a file that fails.
    std::vector<Finished> complete();

private:
    struct Waiting
    {
        FileEntry entry;
        std::string sourcePath;
        FileStamp sourceStamp;
        std::unique_ptr<FinishedCopy> copy;
    };

    FileSystem &m_fileSystem;
    std::string m_folder;
    bool m_deleteSources;
    Limits m_limits;
    std::vector<Waiting> m_waiting;
    CaselessNames m_names;
    std::int64_t m_bytes = 0;
    std::uint32_t m_firstTick = 0;
};

} // namespace zolvarin
