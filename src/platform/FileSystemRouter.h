#pragma once

#include "platform/DriveTable.h"
#include "platform/FileSystem.h"

namespace zolvarin {

// Sends a path under "Y:" or "Z:" (either case) to the share bound to that
// drive name, with the drive name taken off, and every other path to the
// local back end. An operation on a drive with nothing bound, or on any
// other drive letter, fails (ENOENT) or finds nothing.
class FileSystemRouter : public FileSystem
{
public:
    FileSystemRouter(const DriveTable &drives, FileSystem &local);

    std::unique_ptr<FileEnumeration> enumerate(const std::string &folder) override;
    std::optional<FileEntry> stat(const std::string &path) override;
    bool isPlainFile(const std::string &path) override;
    bool isSameFile(const std::string &a, const std::string &b) override;
    bool deleteFile(const std::string &path) override;
    bool setAttributes(const std::string &path, std::uint32_t attributes) override;
    bool rename(const std::string &from, const std::string &to) override;
    bool renameIfFree(const std::string &from, const std::string &to) override;
    std::optional<std::unordered_set<std::string>> namesIfCheaperThan(const std::string &folder,
                                                                       std::size_t lookups) override;
    int replaceRefusal(const std::string &path) override;
    bool flushContents(const std::string &folder) override;
    bool flushFolder(const std::string &folder) override;
    std::unique_ptr<ReadableFile> openRead(const std::string &path, int &error) override;
    std::unique_ptr<ReadableFile> openSource(const std::string &path, int &error) override;
    std::unique_ptr<ReadableFile> openSourceUnderLease(const std::string &path, int &error) override;
    bool deleteSource(const std::string &path, const FileStamp &stamp) override;
    std::unique_ptr<WritableFile> create(const std::string &path, std::uint32_t permissions,
                                         int &error) override;
    std::unique_ptr<WritableFile> createToReplace(const std::string &target, const std::string &path,
                                                  std::uint32_t permissions, int &error) override;
    std::optional<FileStamp> leftoverStamp(const std::string &path) override;
    bool removeLeftover(const std::string &path, const FileStamp &seen) override;
    std::string folderIdentity(const std::string &folder) override;
    bool isNetworkMount(const std::string &folder) override;
    bool canHoldPath(const std::string &path) override;

private:
    struct Route
    {
        FileSystem *target; // null for a drive with nothing bound
        std::string path;   // as the target knows it
        char drive;         // 0 for the local back end, else upper case
    };

    Route route(const std::string &path) const;
    using Open = std::unique_ptr<ReadableFile> (FileSystem::*)(const std::string &, int &);
    std::unique_ptr<ReadableFile> openThrough(Open open, const std::string &path, int &error);

    const DriveTable &m_drives;
    FileSystem &m_local;
};

} // namespace zolvarin
