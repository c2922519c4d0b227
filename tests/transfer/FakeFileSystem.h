#pragma once

#include "platform/FileSystem.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zolvarin::test {

// An in-memory file system with "/" folders that fails on demand: the faults
// a real disk cannot produce at will.
class FakeFileSystem : public FileSystem
{
public:
    struct File
    {
        std::string content;
        std::uint32_t attributes = AttrArchive;
        // Zero bytes that follow the content without being stored, for
        // files of many gigabytes.
        std::int64_t zeroTail = 0;
        // As a source gives them; as a copy kept them.
        FileTraits traits{};

        std::int64_t length() const { return std::int64_t(content.size()) + zeroTail; }
        // Any change of the content, whatever its length, shows.
        FileStamp stamp() const;
    };

    void addFolder(const std::string &folder) { folders.insert(folder); }
    // The temporary files of copies in the folder, by full path.
    std::vector<std::string> temporariesIn(const std::string &folder) const;
    // The temporary file that was renamed to `target`; empty when none was.
    std::string temporaryRenamedTo(const std::string &target) const;
    void addFile(const std::string &path, std::string content, std::uint32_t attributes = AttrArchive);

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
    std::unique_ptr<ReadableFile> openSource(const std::string &path, int &error) override;
    bool deleteSource(const std::string &path, const FileStamp &stamp) override;
    std::unique_ptr<WritableFile> create(const std::string &path, std::uint32_t permissions,
                                         int &error) override;
    std::optional<FileStamp> leftoverStamp(const std::string &path) override;
    bool removeLeftover(const std::string &path, const FileStamp &seen) override;
    std::string folderIdentity(const std::string &folder) override;

    std::set<std::string> folders;                   // each ending with "/"
    std::map<std::string, File> files;               // by full path
    std::map<std::string, std::string> sameFolderAs; // folder -> the folder it is a link to

    // Faults.
    std::optional<std::int64_t>
        diskSpace; // bytes a create()d file may take: then a short write, then errors
    std::optional<std::int64_t> readFailsAfter; // bytes a read delivers before it reports an error
    std::set<std::string> undeletable;
    std::set<std::string> vanishBeforeOpen; // listed, but gone when opened
    std::set<std::string> beingWritten;     // open for writing in another program
    int takenNames = 0; // creates that find something at their name
    bool closeFails = false;
    bool flushContentsFails = false;
    bool renameFails = false;
    bool flushFolderFails = false;
    // Hidden refuses replacing, as on a share.
    bool hiddenIsReal = false;
    // Written content is only counted, not kept (for files of gigabytes).
    bool discardWrites = false;

    int created = 0;
    std::map<std::string, int> listings; // by folder
    // What changed the files, in order: "create P", "close P", "rename A B",
    // "flush contents F", "flush folder F", "delete P", "remove leftover P".
    std::vector<std::string> journal;
};

} // namespace zolvarin::test
