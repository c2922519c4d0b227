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

// The process's own capability sets; false when they cannot be read.
bool readCapabilities(__user_cap_data_struct (&sets)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Not in glibc; the raw call spares a library for a few bits.
    return syscall(SYS_capget, &header, sets) == 0;
}

} // namespace

bool bypassesFilePermissions()
{
    if (geteuid() == 0)
        return true;
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    return readCapabilities(sets)
           && (hasEffective(sets, CAP_DAC_OVERRIDE) || hasEffective(sets, CAP_DAC_READ_SEARCH));
}

bool mayLeaseAnyFile()
{
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    return readCapabilities(sets) && hasEffective(sets, CAP_LEASE);
}

} // namespace zolvarin
