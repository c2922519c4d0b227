#include "transfer/TemporaryTarget.h"

#include "platform/Error.h"
#include "platform/PathParts.h"

#include <cerrno>

namespace zolvarin {
namespace {

// Fresh names collide by chance only once in 2^64.
constexpr int kFreshNameAttempts = 4;

} // namespace

TemporaryTarget::TemporaryTarget(FileSystem &fileSystem, std::string targetPath,
                                 ExistingTarget existing, std::uint32_t permissions)
    : m_fileSystem(fileSystem), m_targetPath(std::move(targetPath)), m_existing(existing)
{
    // Creating the temporary file would succeed where the target itself may
    // not be replaced, so that is asked with the first attempt, as creating
    // the target would have.
    int error = EEXIST;
    for (int attempt = 0; !m_file && error == EEXIST && attempt < kFreshNameAttempts; ++attempt) {
        m_temporaryPath = folder() + freshTemporaryName();
        m_file = attempt == 0 && existing == ExistingTarget::Replace
                     ? m_fileSystem.createToReplace(m_targetPath, m_temporaryPath, permissions, error)
                     : m_fileSystem.create(m_temporaryPath, permissions, error);
    }
    if (!m_file)
        throw IoError(error, m_targetPath);
}

TemporaryTarget::~TemporaryTarget()
{
    if (m_renamed)
        return;
    const bool ours = m_file->isStillAt(m_temporaryPath);
    m_file.reset();
    if (ours)
        m_fileSystem.deleteFile(m_temporaryPath);
}

std::string TemporaryTarget::folder() const
{
    return std::string(folderPart(m_targetPath));
}

bool TemporaryTarget::close()
{
    m_closed = true;
    return m_file->close();
}

bool TemporaryTarget::rename()
{
    m_renamed = m_closed && m_file->isStillAt(m_temporaryPath)
                && (m_existing == ExistingTarget::Keep
                        ? m_fileSystem.renameIfFree(m_temporaryPath, m_targetPath)
                        : m_fileSystem.rename(m_temporaryPath, m_targetPath));
    return m_renamed;
}

} // namespace zolvarin
