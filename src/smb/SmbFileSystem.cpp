#include "smb/SmbFileSystem.h"

#include "platform/Encoding.h"
#include "platform/FreshNames.h"
#include "smb/SmbFiles.h"
#include "platform/WriterProof.h"

#include <libsmbclient.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace zolvarin {

namespace {

constexpr std::uint32_t DirectoryAttribute = 0x10;
constexpr std::uint32_t NormalAttribute = 0x80;
constexpr std::uint32_t KeptAttributes = AttrReadOnly | AttrHidden | AttrSystem | AttrArchive;

// A name the server chose never picks another folder.
bool isAcceptableName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == name.npos;
}

// libsmbclient folds the DOS attributes into the mode bits of a stat.
std::uint32_t attributesOfMode(mode_t mode)
{
    std::uint32_t attributes = 0;
    if (!(mode & S_IWUSR))
        attributes |= AttrReadOnly;
    if (mode & S_IXUSR)
        attributes |= AttrArchive;
    if (mode & S_IXGRP)
        attributes |= AttrSystem;
    if (mode & S_IXOTH)
        attributes |= AttrHidden;
    return attributes;
}

// The whole listing is fetched when the folder is opened, so it is taken
// over at once and the handle closed.
class SmbEnumeration : public FileEnumeration
{
public:
    explicit SmbEnumeration(std::vector<FileEntry> entries) : m_entries(std::move(entries)) {}

    bool next(FileEntry &entry) override
    {
        if (m_next == m_entries.size())
            return false;
        entry = std::move(m_entries[m_next++]);
        return true;
    }

private:
    std::vector<FileEntry> m_entries;
    std::size_t m_next = 0;
};

} // namespace

SmbFileSystem::SmbFileSystem(std::shared_ptr<SmbSession> session, SmbLocation root,
                             std::shared_ptr<SettleLooks> looks)
    : m_session(std::move(session)), m_root(std::move(root)), m_looks(std::move(looks))
{
}

std::optional<std::string> SmbFileSystem::urlOf(const std::string &path) const
{
    if (!SmbLocation::staysInside(path) || !isUtf8(path))
        return std::nullopt;
    return m_root.url(path);
}

Smb2ShareFiles *SmbFileSystem::ownRequests() const
{
    return m_ownRequests && m_ownRequests->usable() ? m_ownRequests.get() : nullptr;
}

bool SmbFileSystem::canHoldPath(const std::string &path)
{
    return urlOf(path).has_value() && shareTakesName(std::string_view(path).substr(path.rfind('\\') + 1));
}

std::unique_ptr<FileEnumeration> SmbFileSystem::enumerate(const std::string &folder)
{
    SMBCCTX *context = m_session->context();
    std::vector<FileEntry> entries;
    const std::optional<std::string> url = urlOf(folder);
    if (SMBCFILE *dir = url ? smbc_getFunctionOpendir(context)(context, url->c_str()) : nullptr) {
        const auto readNext = smbc_getFunctionReaddirPlus(context);
        while (const libsmb_file_info *info = readNext(context, dir)) {
            if (info->attrs & DirectoryAttribute)
                continue;
            if (isAcceptableName(info->name))
                entries.push_back({shownName(info->name), info->name, std::int64_t(info->size),
                                   info->attrs & KeptAttributes});
        }
        smbc_getFunctionClosedir(context)(context, dir);
    }
    return std::make_unique<SmbEnumeration>(std::move(entries));
}

bool SmbFileSystem::describe(const std::string &path, struct stat &info)
{
    const std::optional<std::string> url = urlOf(path);
    if (!url) {
        errno = EINVAL;
        return false;
    }
    SMBCCTX *context = m_session->context();
    errno = 0;
    return smbc_getFunctionStat(context)(context, url->c_str(), &info) == 0;
}

std::optional<FileEntry> SmbFileSystem::stat(const std::string &path)
{
    struct stat info
    {};
    if (!describe(path, info) || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::size_t nameStart = path.find_last_of("\\/");
    std::string name = nameStart == std::string::npos ? path : path.substr(nameStart + 1);
    return FileEntry{shownName(name), std::move(name), std::int64_t(info.st_size),
                     attributesOfMode(info.st_mode)};
}

// The server follows its own links; a client sees only what they lead to.
bool SmbFileSystem::isPlainFile(const std::string &path)
{
    return stat(path).has_value();
}

bool SmbFileSystem::deleteFile(const std::string &path)
{
    SMBCCTX *context = m_session->context();
    const std::optional<std::string> url = urlOf(path);
    return url && smbc_getFunctionUnlink(context)(context, url->c_str()) == 0;
}

bool SmbFileSystem::setAttributes(const std::string &path, std::uint32_t attributes)
{
    const std::optional<std::string> url = urlOf(path);
    if (!url)
        return false;
    SMBCCTX *context = m_session->context();
    attributes &= KeptAttributes;
    // Zero would mean "leave them as they are" to the server.
    char value[16];
    const int length =
        std::snprintf(value, sizeof value, "0x%X", attributes ? attributes : NormalAttribute);
    return smbc_getFunctionSetxattr(context)(context, url->c_str(), "system.dos_attr.mode", value,
                                             std::size_t(length), 0)
           == 0;
}

bool SmbFileSystem::rename(const std::string &from, const std::string &to)
{
    SMBCCTX *context = m_session->context();
    const std::optional<std::string> fromUrl = urlOf(from);
    const std::optional<std::string> toUrl = urlOf(to);
    if (!fromUrl || !toUrl)
        return false;
    if (Smb2ShareFiles *smb2 = ownRequests())
        return smb2->rename(from, to, true);
    return smbc_getFunctionRename(context)(context, fromUrl->c_str(), context, toUrl->c_str()) == 0;
}

bool SmbFileSystem::renameIfFree(const std::string &from, const std::string &to)
{
    // Our own rename refuses a file in the way by itself.
    if (Smb2ShareFiles *smb2 = ownRequests())
        return urlOf(from) && urlOf(to) && smb2->rename(from, to, false);
    // The library's rename deletes a file in the way and tries again, and
    // has no rename that refuses: a look first leaves only the moment
    // between the two requests.
    struct stat info
    {};
    if (describe(to, info) || smbFailureCode() != ENOENT)
        return false;
    return rename(from, to);
}

int SmbFileSystem::replaceRefusal(const std::string &path)
{
    struct stat info
    {};
    if (!describe(path, info))
        return 0;
    return shareReplaceRefusal(S_ISDIR(info.st_mode), attributesOfMode(info.st_mode));
}

// libsmbclient offers no flush request, so a closed file is as durable as
// the server makes what it has received: its data is in the server's hands,
// on its disk when the server writes through ("sync always", or a server
// that commits on close). Renaming only after the close keeps the order.
bool SmbFileSystem::flushContents(const std::string &)
{
    return true;
}

bool SmbFileSystem::flushFolder(const std::string &)
{
    return true;
}

std::unique_ptr<SmbReadableFile> SmbFileSystem::openForReading(const std::string &path, bool denyWriters,
                                                               int &error)
{
    const std::optional<std::string> url = urlOf(path);
    if (!url) {
        error = EINVAL;
        return nullptr;
    }
    SMBCCTX *context = m_session->context();
    if (denyWriters)
        smbc_setOptionOpenShareMode(context, SMBC_SHAREMODE_DENY_WRITE);
    errno = 0;
    SMBCFILE *file = smbc_getFunctionOpen(context)(context, url->c_str(), O_RDONLY, 0);
    // Every other open shares the file for writing.
    smbc_setOptionOpenShareMode(context, SMBC_SHAREMODE_DENY_NONE);
    if (!file) {
        error = smbFailureCode();
        return nullptr;
    }
    struct stat info
    {};
    errno = 0;
    const bool measured = smbc_getFunctionFstat(context)(context, file, &info) == 0;
    if (!measured || !S_ISREG(info.st_mode)) {
        error = !measured ? smbFailureCode() : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        smbc_getFunctionClose(context)(context, file);
        return nullptr;
    }
    // SMB carries no POSIX bits or owners: the target gets its own folder's.
    FileTraits traits;
    traits.modified = info.st_mtim;
    return std::make_unique<SmbReadableFile>(m_session, file, *url, info, traits);
}

std::unique_ptr<ReadableFile> SmbFileSystem::openRead(const std::string &path, int &error)
{
    return openForReading(path, false, error);
}

std::unique_ptr<ReadableFile> SmbFileSystem::openSource(const std::string &path, int &error)
{
    std::unique_ptr<ReadableFile> file;
    if (Smb2ShareFiles *smb2 = ownRequests(); smb2 && urlOf(path))
        file = smb2->openSource(path, error);
    else
        file = openForReading(path, true, error);
    if (file && !m_looks->hasSettled(m_root.url(path), file->stampAtOpen())) {
        error = EBUSY;
        return nullptr;
    }
    return file;
}

bool SmbFileSystem::deleteSource(const std::string &path, const FileStamp &stamp)
{
    int error = 0;
    if (const auto file = openForReading(path, true, error); !file || file->stampAtOpen() != stamp)
        return false;
    // The deny-write open cannot be held across the deletion, which it would
    // refuse: the file goes aside first, under a name no other client knows,
    // and is looked at there. A client that has it open keeps the rename from
    // happening or shows in the look; one that opens the name later makes a
    // new file.
    const std::size_t nameStart = path.find_last_of("\\/") + 1;
    const std::string aside = path.substr(0, nameStart) + freshAsideName(std::string_view(path).substr(nameStart));
    if (!rename(path, aside))
        return false;
    std::unique_ptr<SmbReadableFile> moved = openForReading(aside, true, error);
    const bool untouched = moved && moved->stampAtOpen().holdsTheSameAs(stamp);
    moved.reset();
    // A read-only file is deleted once its attribute is taken off.
    if (untouched
        && (deleteFile(aside) || (setAttributes(aside, AttrArchive) && deleteFile(aside))))
        return true;
    // libsmbclient replaces what is at a rename's target: a file that a
    // writer has made under the name meanwhile is left alone, and this one
    // stays under the hidden name rather than go.
    if (!stat(path))
        rename(aside, path);
    return false;
}

std::unique_ptr<WritableFile> SmbFileSystem::create(const std::string &path, std::uint32_t, int &error)
{
    const std::optional<std::string> url = urlOf(path);
    if (!url) {
        error = EINVAL;
        return nullptr;
    }
    // Never opened where something is already there: a file of another
    // user of the share is never written. The share gives the access rights.
    if (Smb2ShareFiles *smb2 = ownRequests())
        return smb2->create(path, error);
    SMBCCTX *context = m_session->context();
    errno = 0;
    SMBCFILE *file =
        smbc_getFunctionOpen(context)(context, url->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (!file) {
        // The server names a folder in the way by what it is, not by its being there.
        error = smbFailureCode();
        if (error == EISDIR)
            error = EEXIST;
        return nullptr;
    }
    return std::make_unique<SmbWritableFile>(m_session, file, *url);
}

std::unique_ptr<WritableFile> SmbFileSystem::createToReplace(const std::string &target,
                                                             const std::string &path,
                                                             std::uint32_t permissions, int &error)
{
    Smb2ShareFiles *smb2 = ownRequests();
    if (!smb2 || !urlOf(target) || !urlOf(path))
        return FileSystem::createToReplace(target, path, permissions, error);
    return smb2->createToReplace(target, path, error);
}

std::optional<FileStamp> SmbFileSystem::leftoverStamp(const std::string &path)
{
    struct stat info
    {};
    if (!describe(path, info) || !S_ISREG(info.st_mode))
        return std::nullopt;
    return stampOf(info);
}

bool SmbFileSystem::removeLeftover(const std::string &path, const FileStamp &seen)
{
    // Owners are the server's business: what it lets us delete is ours to
    // take back. The stamps are the server's own, compared only with each other.
    if (leftoverStamp(path) != seen || !hasNoWriter(path))
        return false;
    SMBCCTX *context = m_session->context();
    return smbc_getFunctionUnlink(context)(context, urlOf(path)->c_str()) == 0;
}

bool SmbFileSystem::hasNoWriter(const std::string &path)
{
    // A client that has the file open for writing makes a deny-write open
    // fail; ours is closed again before the file can be deleted.
    int error = 0;
    return openForReading(path, true, error) != nullptr;
}

std::string SmbFileSystem::folderIdentity(const std::string &folder)
{
    struct stat info
    {};
    if (!describe(folder, info) || !S_ISDIR(info.st_mode))
        return {};
    // A folder Windows-1251 cannot name has no identity to compare; the
    // caller then looks whether the two folders are one by other means.
    const std::optional<std::string> folder1251 = utf8ToCp1251(folder);
    return folder1251 ? m_root.identity(*folder1251) : std::string();
}

} // namespace zolvarin
