#include "platform/FreshNames.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace zolvarin {
namespace {

constexpr std::string_view kAsidePrefix = ".zolvarin-";
constexpr std::string_view kAsideSuffix = ".deleting";
constexpr std::size_t kDigits = 16;

} // namespace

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

bool isHexDigits(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(),
                       [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); });
}

std::string freshAsideName()
{
    return std::string(kAsidePrefix) + hexDigits(freshNumber()) + std::string(kAsideSuffix);
}

bool isAsideName(std::string_view name)
{
    return name.size() == kAsidePrefix.size() + kDigits + kAsideSuffix.size()
           && name.starts_with(kAsidePrefix) && name.ends_with(kAsideSuffix)
           && isHexDigits(name.substr(kAsidePrefix.size(), kDigits));
}

} // namespace zolvarin
