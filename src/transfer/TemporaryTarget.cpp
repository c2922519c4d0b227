#include "transfer/TemporaryTarget.h"

#include "platform/Error.h"
#include "platform/FreshNames.h"
#include "transfer/FolderPath.h"

#include <cerrno>

namespace zolvarin {
namespace {

constexpr std::string_view kPrefix = ".zolvarin-";
constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kHashDigits = 16;
// Fresh names collide by chance only once in 2^64.
constexpr int kFreshNameAttempts = 4;

// FNV-1a: a fixed-length name whatever the length of the target's name, so
// the temporary name never runs into the file system's name limit.
std::uint64_t nameHash(std::string_view name)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char ch : name) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

bool isHexDigit(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
}

std::string temporaryNameWith(std::uint64_t number)
{
    return std::string(kPrefix) + hexDigits(number) + std::string(kSuffix);
}

} // namespace

std::string temporaryNameFor(std::string_view targetName)
{
    return temporaryNameWith(nameHash(targetName));
}

std::string freshTemporaryName()
{
    return temporaryNameWith(freshNumber());
}

bool isTemporaryName(std::string_view name)
{
    if (name.size() != kPrefix.size() + kHashDigits + kSuffix.size() || !name.starts_with(kPrefix)
        || !name.ends_with(kSuffix))
        return false;
    const std::string_view digits = name.substr(kPrefix.size(), kHashDigits);
    for (const char ch : digits) {
        if (!isHexDigit(ch))
            return false;
    }
    return true;
}

TemporaryTarget::TemporaryTarget(FileSystem &fileSystem, std::string targetPath,
                                 std::uint32_t permissions)
    : m_fileSystem(fileSystem), m_targetPath(std::move(targetPath))
{
    // Creating the temporary file would succeed where the target itself may
    // not be replaced, so ask first, as creating the target would have.
    if (const int refusal = m_fileSystem.replaceRefusal(m_targetPath))
        throw IoError(refusal, m_targetPath);

    m_temporaryPath = folder() + temporaryNameFor(fileNamePart(m_targetPath));
    int error = 0;
    m_file = m_fileSystem.create(m_temporaryPath, permissions, error);
    if (!m_file && error == EEXIST
        && m_fileSystem.removeOwnLeftover(m_temporaryPath, std::chrono::milliseconds{0}))
        m_file = m_fileSystem.create(m_temporaryPath, permissions, error);
    // Someone else's file, a link or a folder under the name stays as it is.
    for (int attempt = 0; !m_file && error == EEXIST && attempt < kFreshNameAttempts; ++attempt) {
        m_temporaryPath = folder() + freshTemporaryName();
        m_file = m_fileSystem.create(m_temporaryPath, permissions, error);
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
                && m_fileSystem.rename(m_temporaryPath, m_targetPath);
    return m_renamed;
}

} // namespace zolvarin
