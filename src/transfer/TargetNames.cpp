#include "transfer/TargetNames.h"

namespace zolvarin {

TargetNames::TargetNames(FileSystem &fileSystem, std::string folder)
    : m_fileSystem(fileSystem), m_folder(std::move(folder))
{
}

bool TargetNames::wasFree(const std::string &nativeName)
{
    // Tried again each time the lookups double, so that a large folder that
    // is never listed costs a look at its size now and then.
    if (!m_names && ++m_asked >= m_nextListing) {
        m_names = m_fileSystem.namesIfCheaperThan(m_folder, m_asked);
        m_nextListing *= 2;
    }
    return m_names && !m_names->contains(nativeName);
}

} // namespace zolvarin
