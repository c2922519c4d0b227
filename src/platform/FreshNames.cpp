#include "platform/FreshNames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/random.h>
#include <system_error>

namespace zolvarin {
namespace {

constexpr std::string_view kAsidePrefix = ".zolvarin-";
constexpr std::string_view kAsideSuffix = ".deleting";
constexpr std::size_t kDigits = 16;
// The longest name most file systems and shares hold.
constexpr std::size_t kLongestName = 255;

} // namespace

std::uint64_t freshNumber()
{
    // Taken from the kernel a batch at a time: each call costs a system
    // call's time, while std::random_device may use the processor's own
    // instruction, which in some virtual machines takes tens of
    // microseconds a draw, longer than the copy of a small file.
    thread_local std::array<std::uint64_t, 32> batch;
    thread_local std::size_t left = 0;
    if (left == 0) {
        auto *const bytes = reinterpret_cast<char *>(batch.data());
        std::size_t filled = 0;
        while (filled < sizeof batch) {
            const ssize_t got = getrandom(bytes + filled, sizeof batch - filled, 0);
            if (got > 0)
                filled += std::size_t(got);
            else if (errno != EINTR)
                throw std::system_error(errno, std::system_category(), "getrandom");
        }
        left = batch.size();
    }
    return batch[--left];
}

std::string hexDigits(std::uint64_t number)
{
    std::string digits(kDigits, '0');
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, number >>= 4)
        *digit = "0123456789abcdef"[number & 0xf];
    return digits;
}

bool isHexDigits(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(),
                       [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); });
}

std::string freshAsideName(std::string_view name)
{
    std::string aside = std::string(kAsidePrefix) + hexDigits(freshNumber());
    if (aside.size() + 1 + name.size() + kAsideSuffix.size() <= kLongestName)
        aside.append(".").append(name);
    return aside.append(kAsideSuffix);
}

bool isAsideName(std::string_view name)
{
    constexpr std::size_t kShortest = kAsidePrefix.size() + kDigits + kAsideSuffix.size();
    if (name.size() < kShortest || !name.starts_with(kAsidePrefix) || !name.ends_with(kAsideSuffix)
        || !isHexDigits(name.substr(kAsidePrefix.size(), kDigits)))
        return false;
    // Between the digits and the suffix: nothing, or a dot and the name.
    const std::string_view between =
        name.substr(kAsidePrefix.size() + kDigits, name.size() - kShortest);
    return between.empty() || (between.size() > 1 && between.front() == '.');
}

std::string_view nameBeforeAside(std::string_view asideName)
{
    if (!isAsideName(asideName))
        return {};
    const std::size_t start = kAsidePrefix.size() + kDigits + 1;
    return asideName.size() > start + kAsideSuffix.size()
               ? asideName.substr(start, asideName.size() - start - kAsideSuffix.size())
               : std::string_view{};
}

} // namespace zolvarin
