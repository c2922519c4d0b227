/*
 * Folds each name to upper case both when storing and when looking up, so the set itself only
 * compares plain strings.
 */
#include "transfer/CaselessNames.h"

#include "model/TextRules.h"

namespace zolvarin {
namespace {

std::string caseless(std::string name)
{
    UpCaseStr1251(name);
    return name;
}

} // namespace

void CaselessNames::add(const std::string &name)
{
    m_names.insert(caseless(name));
}

void CaselessNames::remove(const std::string &name)
{
    // Erases one occurrence through its iterator; erasing by key would drop every equal name.
    if (const auto place = m_names.find(caseless(name)); place != m_names.end())
        m_names.erase(place);
}

bool CaselessNames::holdsNameLike(const std::string &name) const
{
    return m_names.contains(caseless(name));
}

} // namespace zolvarin
