/*
 * Maps the errno value of a failed watch to one Windows-1251 phrase for the log, grouping codes
 * with the same cause.
 */
#include "watch/WatchFailure.h"

#include "platform/Encoding.h"

#include <cerrno>

namespace zolvarin {

std::string WatchFailureText(int error)
{
    switch (error) {
    case ENOSPC:
    case EMFILE: return cp1251Text(u"исчерпан предел наблюдаемых папок");
    case ENOENT:
    case ENOTDIR: return cp1251Text(u"папка не найдена");
    case EACCES:
    case EPERM: return cp1251Text(u"нет доступа к папке");
    case ENOTSUP:
    case ENOSYS: return cp1251Text(u"сервер не сообщает об изменениях");
    case ECONNRESET:
    case ECONNREFUSED:
    case ECONNABORTED:
    case EPIPE:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH: return cp1251Text(u"связь с сервером прервана");
    default: break;
    }
    // A code outside the groups keeps its number: ENOMEM, 12 on Linux, ends as "ошибка 12".
    return cp1251Text(u"ошибка ") + std::to_string(error);
}

} // namespace zolvarin
