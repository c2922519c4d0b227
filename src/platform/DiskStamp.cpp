/*
 * Stamps a file through stat; any failure gives the default stamp, with exists false.
 */
#include "platform/DiskStamp.h"

#include "platform/Encoding.h"

#include <sys/stat.h>

namespace zolvarin {

DiskStamp DiskStampOf(const std::string &path)
{
    struct stat info
    {};
    if (::stat(cp1251ToUtf8(path).c_str(), &info) != 0)
        return {};
    // 2 s and 5 ns become 2'000'000'005.
    return {true, std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace zolvarin
