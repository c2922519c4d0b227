#include "platform/LinkOwnerRule.h"

#include "platform/Privileges.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zolvarin {
namespace {

// The same link both times: a link's target cannot change in place, and a
// link renamed away and back gets a new change time.
bool isSameLink(const struct stat &before, const struct stat &after)
{
    return S_ISLNK(before.st_mode) && S_ISLNK(after.st_mode) && before.st_dev == after.st_dev
           && before.st_ino == after.st_ino && before.st_uid == after.st_uid
           && before.st_ctim.tv_sec == after.st_ctim.tv_sec
           && before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
}

} // namespace

bool linkOwnerAllows(int folderFd, const char *name, unsigned char type, const struct stat &followed,
                     bool privileged)
{
    if (!privileged || (type != DT_LNK && type != DT_UNKNOWN))
        return true;
    struct stat link;
    if (fstatat(folderFd, name, &link, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return !S_ISLNK(link.st_mode) || link.st_uid == followed.st_uid;
}

int openObservingLinkOwner(const char *path, int flags)
{
    // Most entries are no links: they cost one call, as before.
    int fd = ::open(path, flags | O_NOFOLLOW);
    if (fd >= 0 || errno != ELOOP)
        return fd;
    if (!bypassesFilePermissions())
        return ::open(path, flags);

    // The owner is compared with the file that was really opened, and the
    // link must be the same before and after the open, so neither a link
    // nor its target swapped in between can slip through.
    struct stat before, opened, after;
    if (lstat(path, &before) != 0)
        return -1;
    fd = ::open(path, flags);
    if (fd < 0)
        return -1;
    if (fstat(fd, &opened) == 0 && lstat(path, &after) == 0 && isSameLink(before, after)
        && opened.st_uid == before.st_uid)
        return fd;
    ::close(fd);
    errno = EACCES;
    return -1;
}

} // namespace zolvarin
