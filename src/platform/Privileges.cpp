#include "platform/Privileges.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zolvarin {
namespace {

bool hasEffective(const __user_cap_data_struct (&sets)[_LINUX_CAPABILITY_U32S_3], unsigned capability)
{
    return sets[capability / 32].effective & (1u << (capability % 32));
}

} // namespace

bool bypassesFilePermissions()
{
    if (geteuid() == 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    // Not in glibc; the raw call spares a library for two bits.
    if (syscall(SYS_capget, &header, sets) != 0)
        return false;
    return hasEffective(sets, CAP_DAC_OVERRIDE) || hasEffective(sets, CAP_DAC_READ_SEARCH);
}

} // namespace zolvarin
