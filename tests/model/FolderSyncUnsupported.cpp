#include "FolderSyncUnsupported.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool g_folderSyncUnsupported = false;

} // namespace

// Takes the place of the C library's fsync() in this test program, so the
// code under test meets the failure through its ordinary system call.
extern "C" int fsync(int fd)
{
    struct stat info
    {};
    if (g_folderSyncUnsupported && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace zolvarin {

FolderSyncUnsupported::FolderSyncUnsupported()
{
    g_folderSyncUnsupported = true;
}

FolderSyncUnsupported::~FolderSyncUnsupported()
{
    g_folderSyncUnsupported = false;
}

} // namespace zolvarin
