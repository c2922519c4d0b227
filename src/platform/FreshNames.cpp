#include "platform/FreshNames.h"

#include <cstdio>
#include <random>

namespace zolvarin {

std::uint64_t freshNumber()
{
    // Setting the source up costs far more than a draw from it: once per
    // thread, not once per name.
    thread_local std::random_device random;
    return std::uint64_t(random()) << 32 | random();
}

std::string hexDigits(std::uint64_t number)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
    return digits;
}

std::string freshAsideName()
{
    return ".zolvarin-" + hexDigits(freshNumber()) + ".deleting";
}

} // namespace zolvarin
