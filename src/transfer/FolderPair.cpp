#include "transfer/FolderPair.h"

#include "transfer/TemporaryName.h"

namespace zolvarin {

FolderPair::FolderPair(FileSystem &fileSystem, std::string from, std::string to)
    : m_fileSystem(fileSystem), m_from(std::move(from)), m_to(std::move(to)),
      m_toIdentity(m_fileSystem.folderIdentity(m_to))
{
    if (!m_toIdentity.empty() && m_toIdentity == m_fileSystem.folderIdentity(m_from))
        m_oneFolder = true;
}

bool FolderPair::isOneFolder()
{
    if (!m_oneFolder)
        m_oneFolder = probe();
    return *m_oneFolder;
}

bool FolderPair::probe()
{
    // A name no real file has, of the kind the sweeps pass over, so that a
    // probe left behind by a crash is never listed or copied.
    const std::string name = freshTemporaryName();
    int error = 0;
    if (!m_fileSystem.create(m_to + name, kDefaultPermissions, error))
        return false; // the copy itself will say what is wrong with the To folder
    const bool seen = m_fileSystem.stat(m_from + name).has_value();
    m_fileSystem.deleteFile(m_to + name);
    return seen;
}

} // namespace zolvarin
