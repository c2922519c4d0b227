#pragma once

#include "platform/FileSystem.h"

namespace zolvarin {

// The local POSIX file system. Paths arrive in Windows-1251 and are turned
// into UTF-8 at the call; names that Windows-1251 cannot hold are never
// listed. Attributes are mapped: read-only is "no write permission for the
// owner", hidden is "name begins with a dot", system is never set.
class LocalFileSystem : public FileSystem
{
public:
    std::unique_ptr<FileEnumeration> enumerate(const std::string &folder) override;
    std::optional<FileEntry> stat(const std::string &path) override;
    bool deleteFile(const std::string &path) override;
    bool setAttributes(const std::string &path, std::uint32_t attributes) override;
    bool rename(const std::string &from, const std::string &to) override;
    int replaceRefusal(const std::string &path) override;
    bool flushContents(const std::string &folder) override;
    bool flushFolder(const std::string &folder) override;
    std::unique_ptr<ReadableFile> openRead(const std::string &path, int &error) override;
    std::unique_ptr<WritableFile> create(const std::string &path, std::uint32_t permissions,
                                         int &error) override;
    bool removeOwnLeftover(const std::string &path) override;
    std::string folderIdentity(const std::string &folder) override;
};

} // namespace zolvarin
