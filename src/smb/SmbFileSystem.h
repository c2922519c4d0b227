#pragma once

#include "platform/FileSystem.h"
#include "platform/SettleLooks.h"
#include "smb/Smb2ShareFiles.h"
#include "smb/SmbFiles.h"
#include "smb/SmbPath.h"
#include "smb/SmbSession.h"

#include <memory>

namespace zolvarin {

// A folder of a share as a file system: paths arrive relative to it, in the
// UTF-8 that the share gives and takes ("\DIR\A.TXT", the folder itself as
// "\"); a path that is not UTF-8 names no file. Attributes are the share's
// DOS attributes.
class SmbFileSystem : public FileSystem
{
public:
    SmbFileSystem(std::shared_ptr<SmbSession> session, SmbLocation root,
                  std::shared_ptr<SettleLooks> looks = std::make_shared<SettleLooks>());

    // Copies into this folder, and of its files as sources, go through
    // these requests of our own from now on, and through libsmbclient again
    // once their connection fails.
    void copyThrough(std::unique_ptr<Smb2ShareFiles> files) { m_ownRequests = std::move(files); }

    std::unique_ptr<FileEnumeration> enumerate(const std::string &folder) override;
    std::optional<FileEntry> stat(const std::string &path) override;
    bool isPlainFile(const std::string &path) override;
    bool deleteFile(const std::string &path) override;
    bool setAttributes(const std::string &path, std::uint32_t attributes) override;
    bool rename(const std::string &from, const std::string &to) override;
    bool renameIfFree(const std::string &from, const std::string &to) override;
    int replaceRefusal(const std::string &path) override;
    bool flushContents(const std::string &folder) override;
    bool flushFolder(const std::string &folder) override;
    std::unique_ptr<ReadableFile> openRead(const std::string &path, int &error) override;
    // Denies writing to other clients while open, so the server refuses the
    // open while one of them writes the file. A program writing on the
    // server itself holds no open the server could refuse: the file is taken
    // only once it has looked the same for the settle time.
    std::unique_ptr<ReadableFile> openSource(const std::string &path, int &error) override;
    bool deleteSource(const std::string &path, const FileStamp &stamp) override;
    std::unique_ptr<WritableFile> create(const std::string &path, std::uint32_t permissions,
                                         int &error) override;
    std::unique_ptr<WritableFile> createToReplace(const std::string &target, const std::string &path,
                                                  std::uint32_t permissions, int &error) override;
    std::optional<FileStamp> leftoverStamp(const std::string &path) override;
    bool removeLeftover(const std::string &path, const FileStamp &seen) override;
    std::string folderIdentity(const std::string &folder) override;
    bool canHoldPath(const std::string &path) override;

private:
    // Null for a path that would leave the folder.
    std::optional<std::string> urlOf(const std::string &path) const;
    // The server's description of what is at the path; false, errno set,
    // when it gives none.
    bool describe(const std::string &path, struct stat &info);
    std::unique_ptr<SmbReadableFile> openForReading(const std::string &path, bool denyWriters,
                                                    int &error);
    bool hasNoWriter(const std::string &path);
    // The requests of our own while their connection lasts, else null.
    Smb2ShareFiles *ownRequests() const;

    std::shared_ptr<SmbSession> m_session;
    SmbLocation m_root;
    std::shared_ptr<SettleLooks> m_looks;
    std::unique_ptr<Smb2ShareFiles> m_ownRequests;
};

} // namespace zolvarin
