#pragma once

#include <string>
#include <unordered_set>

namespace zolvarin {

// Shown names as a share compares them, without regard to case: a name may
// be held more than once.
class CaselessNames
{
public:
    void add(const std::string &name);
    void remove(const std::string &name);
    bool holdsNameLike(const std::string &name) const;
    void clear() { m_names.clear(); }

private:
    std::unordered_multiset<std::string> m_names;
};

} // namespace zolvarin
