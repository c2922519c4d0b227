/*
 * Matches one file name against one mask. The mask is upper-cased once at construction and each
 * name's letters as they are compared, so neither side's case matters; a mask ending in ".*" gets
 * a second try without those two characters.
 */
#include "transfer/WildcardMask.h"

#include "platform/LetterCase1251.h"

namespace zolvarin {

WildcardMask::WildcardMask(const std::string &mask)
    : m_pattern(upperLetters1251(mask)), m_extensionOptional(m_pattern.ends_with(".*"))
{
}

bool WildcardMask::matches(std::string_view name) const
{
    if (matchesPattern(m_pattern, name))
        return true;
    // The view is cut, not copied: "REPORT.*" is tried again as "REPORT".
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
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == upperLetter1251(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // Lets the latest star take one more character and starts again behind it. With "*AB"
            // and "aab" the star first takes nothing, B fails on the second a, then the star takes
            // one and the rest matches.
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, each matching
    // nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace zolvarin
