#include "platform/LocalFileSystem.h"

#include "platform/Encoding.h"
#include "platform/FileDescriptor.h"
#include "platform/PathParts.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin {
namespace {

std::string localPath(const std::string &path)
{
    return cp1251ToUtf8(path);
}

std::uint32_t attributesOf(const std::string &name, const struct stat &info)
{
    std::uint32_t attributes = AttrArchive;
    if (!(info.st_mode & S_IWUSR))
        attributes |= AttrReadOnly;
    if (!name.empty() && name.front() == '.')
        attributes |= AttrHidden;
    return attributes;
}

FileEntry entryOf(std::string name, const struct stat &info)
{
    FileEntry entry;
    entry.name = std::move(name);
    entry.length = std::int64_t(info.st_size);
    entry.attributes = attributesOf(entry.name, info);
    return entry;
}

class LocalEnumeration : public FileEnumeration
{
public:
    explicit LocalEnumeration(DIR *dir) : m_dir(dir) {}
    ~LocalEnumeration() override
    {
        if (m_dir)
            closedir(m_dir);
    }
    LocalEnumeration(const LocalEnumeration &) = delete;
    LocalEnumeration &operator=(const LocalEnumeration &) = delete;

    bool next(FileEntry &entry) override
    {
        while (m_dir) {
            const dirent *item = readdir(m_dir);
            if (!item)
                return false;
            if (!mayBeRegular(item->d_type))
                continue;
            struct stat info;
            if (fstatat(dirfd(m_dir), item->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
                continue;
            std::optional<std::string> name = utf8ToCp1251(item->d_name);
            if (!name)
                continue;
            entry = entryOf(std::move(*name), info);
            return true;
        }
        return false;
    }

private:
    // Spares a stat call for what is certainly not a file; links and
    // unknown types are looked at.
    static bool mayBeRegular(unsigned char type)
    {
        return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
    }

    DIR *m_dir;
};

class LocalReadableFile : public ReadableFile
{
public:
    explicit LocalReadableFile(int fd) : m_fd(fd) {}

    std::int64_t length() override
    {
        struct stat info;
        return fstat(m_fd.get(), &info) == 0 ? std::int64_t(info.st_size) : -1;
    }

    std::int64_t read(char *buffer, std::size_t size) override
    {
        ssize_t got;
        do
            got = ::read(m_fd.get(), buffer, size);
        while (got < 0 && errno == EINTR);
        return got;
    }

private:
    FileDescriptor m_fd;
};

class LocalWritableFile : public WritableFile
{
public:
    explicit LocalWritableFile(int fd) : m_fd(fd) {}

    std::int64_t write(const char *data, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t put = ::write(m_fd.get(), data + done, size - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return -1;
            if (put == 0)
                break;
            done += std::size_t(put);
        }
        return std::int64_t(done);
    }

    bool finish() override
    {
        const bool synced = fdatasync(m_fd.get()) == 0;
        return m_fd.close() && synced;
    }

private:
    FileDescriptor m_fd;
};

// Opens without blocking on a FIFO, then lets only regular files through.
int openRegular(const std::string &path, int flags, int &error)
{
    const int fd = ::open(localPath(path).c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

std::unique_ptr<FileEnumeration> LocalFileSystem::enumerate(const std::string &folder)
{
    return std::make_unique<LocalEnumeration>(opendir(localPath(folder).c_str()));
}

std::optional<FileEntry> LocalFileSystem::stat(const std::string &path)
{
    struct stat info;
    if (::stat(localPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return entryOf(std::string(fileNamePart(path)), info);
}

bool LocalFileSystem::deleteFile(const std::string &path)
{
    return ::unlink(localPath(path).c_str()) == 0;
}

bool LocalFileSystem::setAttributes(const std::string &path, std::uint32_t attributes)
{
    const std::string local = localPath(path);
    struct stat info;
    if (::stat(local.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    mode_t mode = info.st_mode & 07777;
    if (attributes & AttrReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return ::chmod(local.c_str(), mode) == 0;
}

bool LocalFileSystem::rename(const std::string &from, const std::string &to)
{
    return ::rename(localPath(from).c_str(), localPath(to).c_str()) == 0;
}

std::unique_ptr<ReadableFile> LocalFileSystem::openRead(const std::string &path, int &error)
{
    const int fd = openRegular(path, O_RDONLY, error);
    if (fd < 0)
        return nullptr;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<LocalReadableFile>(fd);
}

std::unique_ptr<WritableFile> LocalFileSystem::create(const std::string &path, int &error)
{
    // Root may write anywhere; a read-only file is still not replaced, as on Windows.
    if (const std::optional<FileEntry> existing = stat(path);
        existing && (existing->attributes & AttrReadOnly)) {
        error = EACCES;
        return nullptr;
    }
    // A link in the place of the new file is refused (ELOOP), never written
    // through: whoever may write the folder could aim it at any file of ours.
    const int fd = openRegular(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, error);
    if (fd < 0)
        return nullptr;
    return std::make_unique<LocalWritableFile>(fd);
}

std::string LocalFileSystem::folderIdentity(const std::string &folder)
{
    struct stat info;
    if (::stat(localPath(folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return "local:" + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
}

} // namespace zolvarin
