#include "platform/FileSystemRouter.h"

#include <cerrno>

namespace zolvarin {
namespace {

class EmptyEnumeration : public FileEnumeration
{
public:
    bool next(FileEntry &) override { return false; }
};

} // namespace

FileSystemRouter::FileSystemRouter(const DriveTable &drives, FileSystem &local)
    : m_drives(drives), m_local(local)
{
}

FileSystemRouter::Route FileSystemRouter::route(const std::string &path) const
{
    if (path.size() < 2 || path[1] != ':' || !DriveTable::isDriveLetter(path[0]))
        return {&m_local, path, 0};
    // "Y:", "Y:\" and "Y:DIR" all start at the root of the share.
    std::string rest = path.substr(2);
    if (rest.empty() || rest.front() != '\\')
        rest.insert(rest.begin(), '\\');
    const char drive = char(path[0] & ~0x20);
    return {m_drives.share(drive), std::move(rest), drive};
}

std::unique_ptr<FileEnumeration> FileSystemRouter::enumerate(const std::string &folder)
{
    const Route where = route(folder);
    if (!where.target)
        return std::make_unique<EmptyEnumeration>();
    return where.target->enumerate(where.path);
}

std::optional<FileEntry> FileSystemRouter::stat(const std::string &path)
{
    const Route where = route(path);
    return where.target ? where.target->stat(where.path) : std::nullopt;
}

bool FileSystemRouter::deleteFile(const std::string &path)
{
    const Route where = route(path);
    return where.target && where.target->deleteFile(where.path);
}

bool FileSystemRouter::setAttributes(const std::string &path, std::uint32_t attributes)
{
    const Route where = route(path);
    return where.target && where.target->setAttributes(where.path, attributes);
}

bool FileSystemRouter::rename(const std::string &from, const std::string &to)
{
    const Route source = route(from);
    const Route target = route(to);
    // A rename never crosses from one back end or share to another.
    return source.target && source.drive == target.drive
           && source.target->rename(source.path, target.path);
}

std::unique_ptr<ReadableFile> FileSystemRouter::openRead(const std::string &path, int &error)
{
    const Route where = route(path);
    if (!where.target) {
        error = ENOENT;
        return nullptr;
    }
    return where.target->openRead(where.path, error);
}

std::unique_ptr<WritableFile> FileSystemRouter::create(const std::string &path, int &error)
{
    const Route where = route(path);
    if (!where.target) {
        error = ENOENT;
        return nullptr;
    }
    return where.target->create(where.path, error);
}

std::string FileSystemRouter::folderIdentity(const std::string &folder)
{
    // Passed on as the back end gives it, so Y: and Z: bound to the same
    // share folder are known as one folder.
    const Route where = route(folder);
    return where.target ? where.target->folderIdentity(where.path) : std::string();
}

} // namespace zolvarin
