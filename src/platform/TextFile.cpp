#include "platform/TextFile.h"

#include "platform/Encoding.h"
#include "platform/FileDescriptor.h"
#include "platform/FreshNames.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zolvarin {
namespace {

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

int syncFolder(const std::string &folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    if (::fsync(fd.get()) == 0)
        return 0;
    // Some file systems cannot sync a folder at all; the file is in place by
    // now, so that is no reason to report the save as failed.
    return (errno == EINVAL || errno == ENOTSUP) ? 0 : errno;
}

// The file a save replaces: the path itself or, when it is a symbolic link,
// the file the link leads to, so that a linked file stays linked and the
// save lands where the link points.
std::string savedFile(const std::string &path)
{
    std::string file = cp1251ToUtf8(path);
    // As many links in a row as the kernel follows.
    for (int link = 0; link < 40; ++link) {
        struct stat info
        {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlink(file.c_str(), target.data(), target.size());
        if (length <= 0)
            break;
        target.resize(std::size_t(length));
        const std::size_t slash = file.rfind('/');
        file = (target.front() == '/' || slash == std::string::npos)
                   ? target
                   : file.substr(0, slash + 1) + target;
    }
    return file;
}

// The names a writer tries for its new file; two of them collide by chance
// only once in 2^64.
constexpr int kStagingNameAttempts = 4;
constexpr std::string_view kStagingSuffix = ".new";

std::string stagingName(const std::string &target)
{
    return target + "." + hexDigits(freshNumber()) + std::string(kStagingSuffix);
}

// Whether `name` is one stagingName gives for a target named `targetName`.
bool isStagingNameOf(std::string_view name, std::string_view targetName)
{
    const std::size_t digits = hexDigits(0).size();
    if (name.size() != targetName.size() + 1 + digits + kStagingSuffix.size()
        || !name.starts_with(targetName) || name[targetName.size()] != '.'
        || !name.ends_with(kStagingSuffix))
        return false;
    const std::string_view number = name.substr(targetName.size() + 1, digits);
    return number.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Opens a new file beside `target` under a fresh name, given in `staging`:
// created where nothing is, so a name already taken, a link above all, is
// never written through. The descriptor, or -1 with errno set.
int createStagingFile(const std::string &target, mode_t mode, std::string &staging)
{
    for (int attempt = 0; attempt < kStagingNameAttempts; ++attempt) {
        staging = stagingName(target);
        const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A file replaced by root keeps its owner, so that a start with sudo leaves
// the user's files the user's.
int keepOwner(int fd, const std::string &file)
{
    struct stat info
    {};
    if (::geteuid() != 0 || ::stat(file.c_str(), &info) != 0)
        return 0;
    return ::fchown(fd, info.st_uid, info.st_gid) == 0 ? 0 : errno;
}

} // namespace

bool pathExists(const std::string &path)
{
    struct stat info
    {};
    return ::lstat(cp1251ToUtf8(path).c_str(), &info) == 0;
}

ReadResult readWholeFile(const std::string &path, std::string &bytes)
{
    bytes.clear();
    // Without blocking, so that a FIFO in the file's place cannot hang the
    // program: it is refused like every other file that is not a regular one.
    FileDescriptor fd(::open(cp1251ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return {false, errno};
    struct stat info
    {};
    if (::fstat(fd.get(), &info) != 0)
        return {false, errno};
    if (!S_ISREG(info.st_mode))
        return {false, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {true, errno};
        }
        if (got == 0)
            return {true, 0};
        bytes.append(buffer, std::size_t(got));
    }
}

bool removeFile(const std::string &path)
{
    return ::unlink(cp1251ToUtf8(path).c_str()) == 0;
}

int createWithText(const std::string &path, std::string_view bytes)
{
    FileDescriptor fd(
        ::open(cp1251ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return errno;
    writeWhole(fd.get(), bytes);
    return 0;
}

bool appendText(const std::string &path, std::string_view bytes)
{
    FileDescriptor fd(::open(cp1251ToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    writeWhole(fd.get(), bytes);
    return true;
}

StagedFile::StagedFile(const std::string &path) : m_target(savedFile(path))
{
}

StagedFile::~StagedFile()
{
    discard();
}

int StagedFile::write(std::string_view bytes, mode_t mode)
{
    discard();
    FileDescriptor fd(createStagingFile(m_target, mode, m_staging));
    if (fd.get() < 0) {
        const int error = errno;
        m_staging.clear();
        return error;
    }
    int error = keepOwner(fd.get(), m_target);
    if (error == 0 && ::fchmod(fd.get(), mode) != 0)
        error = errno;
    if (error == 0)
        error = writeWhole(fd.get(), bytes);
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (!fd.close() && error == 0)
        error = errno;
    if (error != 0)
        discard();
    return error;
}

int StagedFile::commit()
{
    if (::rename(m_staging.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    m_staging.clear();
    // The rename itself must survive a power loss too.
    return syncFolder(folderOf(m_target));
}

void StagedFile::discard()
{
    if (!m_staging.empty())
        ::unlink(std::exchange(m_staging, {}).c_str());
}

void StagedFile::removeAbandoned(const std::string &path)
{
    const std::string target = savedFile(path);
    std::string folder = folderOf(target);
    if (folder.back() != '/')
        folder += '/';
    const std::string targetName = target.substr(target.rfind('/') + 1);
    std::vector<std::string> abandoned;
    if (DIR *entries = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(entries)) {
            if (isStagingNameOf(entry->d_name, targetName))
                abandoned.push_back(folder + entry->d_name);
        }
        ::closedir(entries);
    }
    for (const std::string &file : abandoned) {
        struct stat info
        {};
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(file.c_str());
    }
}

int replaceFile(const std::string &path, std::string_view bytes, mode_t mode)
{
    StagedFile file(path);
    const int error = file.write(bytes, mode);
    return error != 0 ? error : file.commit();
}

std::vector<std::string> splitCrLines(std::string_view text)
{
    text = text.substr(0, text.find('\x1A'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::vector<std::string> splitAnyLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace zolvarin
