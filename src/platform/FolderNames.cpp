#include "platform/FolderNames.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace zolvarin {
namespace {

// A lookup of a name costs about what listing this many bytes of a folder
// does (a 4 KiB block of about 150 names per 16 lookups, measured on ext4).
constexpr std::size_t kListedBytesPerLookup = 256;

// File systems whose names are their bytes, unless a folder asks to fold case.
bool takesNamesByBytes(int fd)
{
    struct statfs info;
    if (fstatfs(fd, &info) != 0)
        return false;
    switch (info.f_type) {
    case EXT4_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC: {
        int flags = 0;
        return ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? !(flags & FS_CASEFOLD_FL) : errno == ENOTTY;
    }
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC: return true;
    default: return false;
    }
}

} // namespace

std::optional<std::unordered_set<std::string>> listedNames(const std::string &folder,
                                                           std::size_t lookups)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info;
    if (fd.get() < 0 || fstat(fd.get(), &info) != 0
        || std::size_t(info.st_size) > lookups * kListedBytesPerLookup || !takesNamesByBytes(fd.get()))
        return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(fdopendir(fd.get()), closedir);
    if (!dir)
        return std::nullopt;
    fd.release();
    std::unordered_set<std::string> names;
    errno = 0;
    while (const dirent *entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace(name);
    }
    if (errno != 0)
        return std::nullopt;
    return names;
}

} // namespace zolvarin
