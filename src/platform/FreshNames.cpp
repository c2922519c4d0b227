#include "platform/FreshNames.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace zolvarin {

std::string unforeseeableDigits()
{
    std::random_device random;
    const std::uint64_t number = std::uint64_t(random()) << 32 | random();
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
    return digits;
}

std::string freshAsideName()
{
    return ".zolvarin-" + unforeseeableDigits() + ".deleting";
}

} // namespace zolvarin
