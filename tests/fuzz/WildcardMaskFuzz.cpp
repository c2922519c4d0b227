// The mask matcher against the plain definition of a wildcard match,
// computed by dynamic programming: "*" any run, "?" one character, letters
// without regard to case, and a mask ending in ".*" also matching the name
// without that extension.
//
// Input: mask \0 name.

#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "platform/LetterCase1251.h"
#include "transfer/WildcardMask.h"

#include <vector>

namespace zolvarin::fuzz {
namespace {

// Longer texts make the reference slow and find nothing new.
constexpr std::size_t kMaxLength = 256;

bool definitionMatches(std::string_view pattern, std::string_view name)
{
    // matched[j]: the pattern so far matches the first j characters of the name.
    std::vector<bool> matched(name.size() + 1, false);
    matched[0] = true;
    for (const char p : pattern) {
        std::vector<bool> next(name.size() + 1, false);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (p == '*')
                next[j] = matched[j] || (j > 0 && next[j - 1]);
            else if (j > 0)
                next[j] = matched[j - 1] && (p == '?' || p == name[j - 1]);
        }
        matched = std::move(next);
    }
    return matched[name.size()];
}

bool expectedMatch(const std::string &mask, const std::string &name)
{
    const std::string pattern = upperLetters1251(mask);
    const std::string upperName = upperLetters1251(name);
    if (definitionMatches(pattern, upperName))
        return true;
    return pattern.ends_with(".*")
           && definitionMatches(std::string_view(pattern).substr(0, pattern.size() - 2), upperName);
}

} // namespace
} // namespace zolvarin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zolvarin::fuzz;
    const auto [mask, name] = splitInput<2>(data, size);
    if (mask.size() > kMaxLength || name.size() > kMaxLength)
        return 0;
    FUZZ_CHECK(zolvarin::WildcardMask(mask).matches(name) == expectedMatch(mask, name));
    return 0;
}
