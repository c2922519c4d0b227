/*
 * Drops root's rights in favour of the folder's owner, for the whole process and for good. It acts
 * only when the effective user is root and the folder exists and belongs to someone else;
 * otherwise it returns an empty text and changes nothing.
 */
#include "ctl/FolderOwner.h"

#include "platform/Encoding.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin {

QString BecomeFolderOwner(const std::string &appDir)
{
    if (::geteuid() != 0)
        return {};
    struct stat folder
    {};
    if (::stat(cp1251ToUtf8(appDir).c_str(), &folder) != 0 || folder.st_uid == 0)
        return {};
    // The owner's own groups too, as a login of that user would have them.
    const passwd *owner = ::getpwuid(folder.st_uid);
    // Groups first, then the group id, the user id last: once the user id is given up, the process
    // may no longer change the others. An owner without a passwd entry gets no supplementary
    // groups and the folder's own group.
    const bool groupsSet = owner != nullptr ? ::initgroups(owner->pw_name, owner->pw_gid) == 0
                                            : ::setgroups(0, nullptr) == 0;
    const gid_t group = owner != nullptr ? owner->pw_gid : folder.st_gid;
    if (!groupsSet || ::setresgid(group, group, group) != 0
        || ::setresuid(folder.st_uid, folder.st_uid, folder.st_uid) != 0)
        return QStringLiteral(u"Не удалось стать владельцем папки %1 (uid %2): %3")
            .arg(fromCp1251(appDir))
            .arg(folder.st_uid)
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

} // namespace zolvarin
