/*
 * Looks up the real uid's account name, empty when there is none.
 */
#include "platform/LoginUser.h"

#include <pwd.h>
#include <unistd.h>

namespace zolvarin {

std::string LoginUserName()
{
    const passwd *entry = getpwuid(getuid());
    return entry ? entry->pw_name : std::string();
}

} // namespace zolvarin
