#pragma once

#include "platform/FileSystem.h"
#include "platform/WriterProof.h"

namespace zolvarin {

// The local POSIX file system. Paths are the bytes of the system call, and
// every name is listed as its bytes stand. Attributes are mapped: read-only
// is "no write permission for the owner", hidden is "name begins with a
// dot", system is never set. A source is taken only under a read lease or,
// where the kernel refuses one for lack of rights, once it has been
// unchanged for the settle time.
class LocalFileSystem : public FileSystem
{
public:
    explicit LocalFileSystem(std::chrono::milliseconds settleTime = kSettleTime)
        : m_settleTime(settleTime)
    {
    }

    std::unique_ptr<FileEnumeration> enumerate(const std::string &folder) override;
    std::optional<FileEntry> stat(const std::string &path) override;
    bool deleteFile(const std::string &path) override;
    bool setAttributes(const std::string &path, std::uint32_t attributes) override;
    bool rename(const std::string &from, const std::string &to) override;
    int replaceRefusal(const std::string &path) override;
    bool flushContents(const std::string &folder) override;
    bool flushFolder(const std::string &folder) override;
    std::unique_ptr<ReadableFile> openRead(const std::string &path, int &error) override;
    std::unique_ptr<ReadableFile> openSource(const std::string &path, int &error) override;
    bool isUnchanged(const std::string &path, const FileStamp &stamp) override;
    std::unique_ptr<WritableFile> create(const std::string &path, std::uint32_t permissions,
                                         int &error) override;
    bool removeOwnLeftover(const std::string &path) override;
    std::string folderIdentity(const std::string &folder) override;

private:
    std::chrono::milliseconds m_settleTime;
};

} // namespace zolvarin
