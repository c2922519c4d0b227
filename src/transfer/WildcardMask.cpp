#include "transfer/WildcardMask.h"

#include "model/TextRules.h"

namespace zolvarin {
namespace {

char upper(char ch)
{
    UpCaseChar1251(ch);
    return ch;
}

} // namespace

WildcardMask::WildcardMask(std::string mask)
    : m_pattern(std::move(mask)), m_extensionOptional(m_pattern.ends_with(".*"))
{
    UpCaseStr1251(m_pattern);
}

bool WildcardMask::matches(std::string_view name) const
{
    if (matchesPattern(m_pattern, name))
        return true;
    return m_extensionOptional
           && matchesPattern(std::string_view(m_pattern).substr(0, m_pattern.size() - 2), name);
}

// Greedy match that returns to the latest "*" on a mismatch: linear for
// one star, never exponential.
bool WildcardMask::matchesPattern(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == upper(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace zolvarin
