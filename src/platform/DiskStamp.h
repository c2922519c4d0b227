#pragma once

#include <cstdint>
#include <string>

namespace zolvarin {

// What tells whether a file changed on disk since it was last looked at:
// another program's save replaces it (a new file), an edit in place changes
// its time or length.
struct DiskStamp
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const DiskStamp &) const = default;
};

// The stamp of the file named in Windows-1251, as a symbolic link leads to it.
DiskStamp DiskStampOf(const std::string &path);

} // namespace zolvarin
