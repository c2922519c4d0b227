/*
 * Checks bypassesFilePermissions() as root and as a user holding at most one capability. Dropped
 * rights cannot be regained, so each unprivileged case runs in a death-test child whose exit code
 * is the answer: 0 true, 1 false, 2 setup failed.
 */
#include "platform/Privileges.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

constexpr uid_t kNobody = 65534;

// Becomes `nobody` in a death-test child, keeping only `capability` (none
// when negative) in effect; exits with 2 when that fails.
void becomeNobodyWith(int capability)
{
    // PR_SET_KEEPCAPS comes first, or leaving user 0 would empty the permitted set that capset
    // draws on. The groups go before setuid(), which ends the right to change them.
    if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0
        || setuid(kNobody) != 0) {
        std::perror("dropping rights");
        std::exit(2);
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (capability >= 0) {
        // CAP_DAC_READ_SEARCH is 2, so word 0 gets the mask 4; all other bits stay zero and are
        // dropped.
        sets[capability / 32].effective = sets[capability / 32].permitted = 1u << (capability % 32);
    }
    if (syscall(SYS_capset, &header, sets) != 0) {
        std::perror("setting capabilities");
        std::exit(2);
    }
}

TEST(Privileges, RootOrACapabilityThatBypassesPermissionsCounts)
{
    ASSERT_EQ(geteuid(), 0u) << "the suite runs as root";
    EXPECT_TRUE(bypassesFilePermissions());

    const std::pair<int, bool> cases[] = {
        {-1, false}, {CAP_CHOWN, false}, {CAP_DAC_READ_SEARCH, true}, {CAP_DAC_OVERRIDE, true}};
    for (const auto &[capability, bypasses] : cases) {
        SCOPED_TRACE(capability);
        EXPECT_EXIT(
            {
                becomeNobodyWith(capability);
                std::exit(bypassesFilePermissions() ? 0 : 1);
            },
            testing::ExitedWithCode(bypasses ? 0 : 1), "");
    }
}

} // namespace
} // namespace zolvarin::test
