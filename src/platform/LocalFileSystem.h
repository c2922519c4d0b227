#pragma once

#include "platform/FileSystem.h"
#include "platform/MountKind.h"
#include "platform/SettleLooks.h"
#include "platform/WritebackAhead.h"
#include "platform/WriterProof.h"
#include "platform/WriterWitness.h"

#include <memory>

namespace zolvarin {

// The local POSIX file system. Paths are the bytes of the system call, and
// every name is listed as its bytes stand. Attributes are mapped: read-only
// is "no write permission for the owner", hidden is "name begins with a
// dot", system is never set. A source is taken under a read lease; where the
// kernel refuses one for lack of rights, once a watch of its folder has seen
// its writer close it or, for what the watch cannot have seen, once it has
// been unchanged for the settle time. On a network mount only the settle
// rule, judged by two looks, tells.
class LocalFileSystem : public FileSystem
{
public:
    explicit LocalFileSystem(std::shared_ptr<SettleLooks> looks = std::make_shared<SettleLooks>(),
                             SourceProbes probes = {});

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
    std::optional<FileStamp> leftoverStamp(const std::string &path) override;
    bool removeLeftover(const std::string &path, const FileStamp &seen) override;
    std::string folderIdentity(const std::string &folder) override;
    bool isNetworkMount(const std::string &folder) override;

private:
    // What proves that no other program writes the file opened as `fd`: a
    // lease, the folder's watch (with the settle rule for what it cannot have
    // seen), or on a network mount the settle rule by two looks. The watch
    // and the looks are the sweep's thread's to ask: asked for the lease
    // alone, the answer is NotByLease where they would have to tell.
    enum class WriterProof { None, Lease, Watch, Looks, NotByLease };
    enum class Proofs { Any, LeaseOnly };
    WriterProof writerProof(const std::string &path, int fd, const struct stat &info, Proofs proofs);
    std::unique_ptr<ReadableFile> openProved(const std::string &path, Proofs proofs, int &error);

    std::shared_ptr<SettleLooks> m_looks;
    SourceProbes m_probes;
    MountKind m_mounts;
    // Whether new files may be given their source's owner: asked once, as
    // the program never changes whose it is while it copies.
    bool m_mayGiveAway;
    WriterWitness m_witness;
    // Shared with the files it creates, which may outlive it.
    std::shared_ptr<WritebackAhead> m_writeback = std::make_shared<WritebackAhead>();
};

} // namespace zolvarin
