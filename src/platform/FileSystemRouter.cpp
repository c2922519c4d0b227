/*
 * Splits each path into a back end and the path as that back end knows it, then repeats the call
 * there. Operations on one path go through route() and hand back the back end's answer unchanged;
 * those on two paths route both and compare the results first. A null target is answered here,
 * with whatever value means failure or nothing found for that operation. No route is kept between
 * calls, so the drive table is asked anew for each path under a share drive.
 */
#include "platform/FileSystemRouter.h"

#include <cerrno>

namespace zolvarin {
namespace {

// Lets enumerate() return a real object for a drive with nothing bound: the caller's loop ends at
// its first next() and needs no null check.
class EmptyEnumeration : public FileEnumeration
{
public:
    bool next(FileEntry &) override { return false; }
};

} // namespace

// Both arguments are kept by reference, so they must outlive the router.
FileSystemRouter::FileSystemRouter(const DriveTable &drives, FileSystem &local)
    : m_drives(drives), m_local(local)
{
}

FileSystemRouter::Route FileSystemRouter::route(const std::string &path) const
{
    // Clearing bit 0x20 turns a small Latin letter into its capital: 'y' (0x79) becomes 'Y'
    // (0x59). A path shorter than two characters, or without the colon, gives 0.
    const char letter = path.size() >= 2 && path[1] == ':' ? char(path[0] & ~0x20) : 0;
    // Catches the 0 from above and also a non-letter before the colon: '1' (0x31) becomes 0x11, so
    // "1:x" stays a local path, passed on untouched.
    if (letter < 'A' || letter > 'Z')
        return {&m_local, path, 0};
    // Any other drive ("C:\OUT", as lists made on Windows hold) names no
    // folder here; as a relative file name it would land in the working folder.
    if (!DriveTable::isDriveLetter(letter))
        return {nullptr, {}, letter};
    // "Y:", "Y:\" and "Y:DIR" all start at the root of the share.
    std::string rest = path.substr(2);
    // "Y:" becomes "\", "Y:DIR" becomes "\DIR", and "y:\A" keeps its own backslash as "\A".
    if (rest.empty() || rest.front() != '\\')
        rest.insert(rest.begin(), '\\');
    // The letter is kept even when the share is null, so drive alone does not tell whether the
    // route can be used.
    return {m_drives.share(letter), std::move(rest), letter};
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

bool FileSystemRouter::isPlainFile(const std::string &path)
{
    const Route where = route(path);
    return where.target && where.target->isPlainFile(where.path);
}

bool FileSystemRouter::isSameFile(const std::string &a, const std::string &b)
{
    const Route first = route(a);
    const Route second = route(b);
    // Two unbound drives both have a null target, and the first test keeps them from passing as
    // equal. Paths on different back ends are never the same file.
    return first.target && first.target == second.target && first.target->isSameFile(first.path, second.path);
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
    // Equal drives mean equal back ends, so testing the source for null covers both. The letters
    // are compared, not the targets: Y: to Z: is refused even if both lead to one share.
    const Route target = route(to);
    // A rename never crosses from one back end or share to another.
    return source.target && source.drive == target.drive
           && source.target->rename(source.path, target.path);
}

bool FileSystemRouter::renameIfFree(const std::string &from, const std::string &to)
{
    const Route source = route(from);
    const Route target = route(to);
    // Whether the new name is free is left to the back end's single call; a check made here first
    // would leave a gap in which the name could be taken.
    return source.target && source.drive == target.drive
           && source.target->renameIfFree(source.path, target.path);
}

std::optional<std::unordered_set<std::string>>
FileSystemRouter::namesIfCheaperThan(const std::string &folder, std::size_t lookups)
{
    const Route where = route(folder);
    // nullopt says nothing about the names, whereas an empty set would claim that the folder was
    // listed and holds none.
    return where.target ? where.target->namesIfCheaperThan(where.path, lookups) : std::nullopt;
}

int FileSystemRouter::replaceRefusal(const std::string &path)
{
    const Route where = route(path);
    // 0 means no refusal is known; on an unbound drive it is create() that then reports ENOENT.
    return where.target ? where.target->replaceRefusal(where.path) : 0;
}

bool FileSystemRouter::flushContents(const std::string &folder)
{
    const Route where = route(folder);
    return where.target && where.target->flushContents(where.path);
}

bool FileSystemRouter::flushFolder(const std::string &folder)
{
    const Route where = route(folder);
    return where.target && where.target->flushFolder(where.path);
}

std::unique_ptr<ReadableFile> FileSystemRouter::openRead(const std::string &path, int &error)
{
    return openThrough(&FileSystem::openRead, path, error);
}

std::unique_ptr<ReadableFile> FileSystemRouter::openSource(const std::string &path, int &error)
{
    return openThrough(&FileSystem::openSource, path, error);
}

std::unique_ptr<ReadableFile> FileSystemRouter::openSourceUnderLease(const std::string &path, int &error)
{
    return openThrough(&FileSystem::openSourceUnderLease, path, error);
}

// The member pointer names a virtual method, so the call through it still reaches the back end's
// own override. error is set here only when there is no back end.
std::unique_ptr<ReadableFile> FileSystemRouter::openThrough(Open open, const std::string &path, int &error)
{
    const Route where = route(path);
    if (!where.target) {
        error = ENOENT;
        return nullptr;
    }
    return (where.target->*open)(where.path, error);
}

bool FileSystemRouter::deleteSource(const std::string &path, const FileStamp &stamp)
{
    const Route where = route(path);
    return where.target && where.target->deleteSource(where.path, stamp);
}

std::unique_ptr<WritableFile> FileSystemRouter::create(const std::string &path,
                                                       std::uint32_t permissions, int &error)
{
    const Route where = route(path);
    if (!where.target) {
        error = ENOENT;
        return nullptr;
    }
    return where.target->create(where.path, permissions, error);
}

std::unique_ptr<WritableFile> FileSystemRouter::createToReplace(const std::string &target,
                                                                const std::string &path,
                                                                std::uint32_t permissions, int &error)
{
    // With different back ends the base class's version runs on this router, and it gets the full
    // paths, because the stripped ones no longer tell their drives.
    const Route replaced = route(target);
    const Route where = route(path);
    // Only a folder's own back end answers for both.
    if (replaced.target != where.target)
        return FileSystem::createToReplace(target, path, permissions, error);
    // The targets are equal by now, so this one test covers both paths.
    if (!where.target) {
        error = ENOENT;
        return nullptr;
    }
    return where.target->createToReplace(replaced.path, where.path, permissions, error);
}

std::optional<FileStamp> FileSystemRouter::leftoverStamp(const std::string &path)
{
    const Route where = route(path);
    return where.target ? where.target->leftoverStamp(where.path) : std::nullopt;
}

bool FileSystemRouter::removeLeftover(const std::string &path, const FileStamp &seen)
{
    const Route where = route(path);
    // The stamp from an earlier leftoverStamp() goes along unchanged, so that the back end can
    // refuse a file that is no longer the one seen.
    return where.target && where.target->removeLeftover(where.path, seen);
}

std::string FileSystemRouter::folderIdentity(const std::string &folder)
{
    // Passed on as the back end gives it, so Y: and Z: bound to the same
    // share folder are known as one folder.
    const Route where = route(folder);
    // An empty text means that no identity is known, as LocalFileSystem also answers for a folder
    // it cannot stat; two empty ones do not show one folder.
    return where.target ? where.target->folderIdentity(where.path) : std::string();
}

bool FileSystemRouter::isNetworkMount(const std::string &folder)
{
    const Route where = route(folder);
    return where.target && where.target->isNetworkMount(where.path);
}

bool FileSystemRouter::canHoldPath(const std::string &path)
{
    // With nothing bound the name is not what is wrong: creating the file
    // fails as in a missing folder.
    const Route where = route(path);
    // The other yes-or-no calls here answer false for a null target; this one answers true.
    return !where.target || where.target->canHoldPath(where.path);
}

} // namespace zolvarin
