#pragma once

#include <string>
#include <string_view>

namespace zolvarin {

// One file mask with the Windows wildcard rules: "*" any run of characters,
// "?" exactly one, every letter of Windows-1251 compared without regard to
// case, as a share compares names (і matches І as а matches А). A mask ending
// in ".*" also matches the name without that extension, so "*.*" matches
// every name and "report.*" matches "report".
class WildcardMask
{
public:
    explicit WildcardMask(const std::string &mask);

    bool matches(std::string_view name) const;

private:
    static bool matchesPattern(std::string_view pattern, std::string_view name);

    std::string m_pattern; // upper-case
    bool m_extensionOptional;
};

} // namespace zolvarin
