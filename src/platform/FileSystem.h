#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace zolvarin {

// DOS attribute bits, as the sweeps and a share speak them.
enum FileAttribute : std::uint32_t {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrArchive = 0x20,
};

struct FileEntry
{
    std::string name;       // as shown and matched: shownName(nativeName)
    std::string nativeName; // the bytes the folder gives, no folder part
    std::int64_t length = 0;
    std::uint32_t attributes = 0;
};

// What tells one version of a file from the next: every write or truncation
// moves the modification time, every other change the change time.
struct FileStamp
{
    std::int64_t length = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp &) const = default;
    // The same content, as far as a stamp tells: a rename moves the change
    // time alone.
    bool holdsTheSameAs(const FileStamp &other) const
    {
        return length == other.length && modifiedNs == other.modifiedNs;
    }
};

// What a copy carries over from its source besides the content, as far as
// the source's back end has it.
struct FileTraits
{
    std::optional<std::uint32_t> permissions; // POSIX access bits; shares have none
    std::optional<timespec> modified;
    std::optional<std::uint32_t> owner;
    std::optional<std::uint32_t> group;
};

// The access bits of a new file whose source has none of its own; the
// process's umask still applies.
constexpr std::uint32_t kDefaultPermissions = 0666;

// Regular files of one folder, one at a time, in the order the back end gives them.
class FileEnumeration
{
public:
    virtual ~FileEnumeration() = default;
    // False when there is no further entry.
    virtual bool next(FileEntry &entry) = 0;
};

class WritableFile;

class ReadableFile
{
public:
    virtual ~ReadableFile() = default;
    // -1 when the length cannot be read.
    virtual std::int64_t length() = 0;
    // Bytes delivered, 0 at the end of the file, -1 on an error.
    virtual std::int64_t read(char *buffer, std::size_t size) = 0;
    // As read followed by target.write, the bytes moved inside the system:
    // bytes moved (read and written alike), 0 at the end of the file, -1 on
    // an error. std::nullopt, nothing moved, where the system cannot move
    // them between these two files; read and write then.
    virtual std::optional<std::int64_t> readInto(WritableFile &, std::size_t) { return std::nullopt; }
    // The file as it was when opened.
    virtual const FileStamp &stampAtOpen() const = 0;
    // Whether the file is still as it was when opened and no other program
    // has asked to write it since: what was read is then the whole file.
    virtual bool unchangedSinceOpen() = 0;
    virtual FileTraits traits() = 0;
    // The open file's descriptor, for another process to read it through;
    // -1 where the back end has none.
    virtual int descriptor() const { return -1; }
};

class WritableFile
{
public:
    virtual ~WritableFile() = default;
    // Sets aside room for the `bytes` to come, ahead of the first block,
    // where the file system can; the file's length stays as it is. A long
    // copy then has its disk blocks found at once rather than block by
    // block. Only a hint: where it cannot be, the writes find their room.
    virtual void setAsideRoom(std::int64_t) {}
    // Bytes written, -1 on an error.
    virtual std::int64_t write(const char *data, std::size_t size) = 0;
    // Gives the file the source's modification time, and its owner and group
    // where the program may give files away, after the last block. A file
    // system that keeps neither leaves the file as it is.
    virtual void keepTraits(const FileTraits &source) = 0;
    // Hands the whole content to the system and closes the file; false when
    // that failed. The content is durable only after flushContents.
    virtual bool close() = 0;
    // Whether `path` still names the file this one created, nothing swapped
    // in since. Asked after close, just before the file is renamed.
    virtual bool isStillAt(const std::string &path) = 0;
    // The open file's descriptor, for another process to write it through;
    // -1 where the back end has none.
    virtual int descriptor() const { return -1; }
};

// Everything the sweeps and the copy do to files. Paths are the system's own
// bytes, passed through as they stand: a folder text of the model converted
// to UTF-8 once (cp1251ToUtf8), followed by a name as the enumeration gave it
// (FileEntry::nativeName). Failures carry errno-style codes (EACCES, ENOENT, ...).
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // Regular files of the folder (a symbolic link counts as what it points
    // at), hidden ones included, whatever their names; never folders, FIFOs,
    // sockets or devices. Subfolders are not entered. A folder that cannot be
    // read gives no entries.
    virtual std::unique_ptr<FileEnumeration> enumerate(const std::string &folder) = 0;

    // The file's entry when a regular file of that name exists.
    virtual std::optional<FileEntry> stat(const std::string &path) = 0;
    // Whether the path names a regular file itself, not a link to one.
    virtual bool isPlainFile(const std::string &path) = 0;
    // Whether the two paths name one file (a hard link); false where the
    // back end cannot tell.
    virtual bool isSameFile(const std::string &, const std::string &) { return false; }

    virtual bool deleteFile(const std::string &path) = 0;
    virtual bool setAttributes(const std::string &path, std::uint32_t attributes) = 0;
    // Replaces an existing file at `to`.
    virtual bool rename(const std::string &from, const std::string &to) = 0;
    // Renames only while nothing is at `to`: false when something is.
    virtual bool renameIfFree(const std::string &from, const std::string &to) = 0;

    // Every name in the folder, of entries of any kind, where listing them
    // costs no more than about `lookups` lookups of single names would, as
    // far as the folder's size tells, and a name is taken by its very bytes
    // alone (not also by another case of its letters); nullopt otherwise.
    virtual std::optional<std::unordered_set<std::string>> namesIfCheaperThan(const std::string &,
                                                                              std::size_t)
    {
        return std::nullopt;
    }
    // Whether a new file may take the path's name: 0 when nothing is there or
    // a file that may be replaced; EACCES for a read-only or system file (and
    // a hidden one where hidden is a real attribute), EISDIR for a folder.
    virtual int replaceRefusal(const std::string &path) = 0;

    // Makes durable, together, the content of every file closed in the
    // folder so far. False when that may have failed.
    virtual bool flushContents(const std::string &folder) = 0;
    // Makes durable the folder's names: the files created, renamed and
    // deleted in it so far. False when that may have failed.
    virtual bool flushFolder(const std::string &folder) = 0;

    // Opened for reading; other programs may go on reading and writing it.
    virtual std::unique_ptr<ReadableFile> openRead(const std::string &path, int &error) = 0;
    // Opened for reading to be taken: refused with EBUSY while another
    // program may still be writing the file, as far as the back end can tell.
    virtual std::unique_ptr<ReadableFile> openSource(const std::string &path, int &error) = 0;
    // As openSource, where a read lease alone proves that no other program
    // writes the file; safe to call from any thread, as only the kernel is
    // asked. Where a fuller proof must tell (no lease to be had, a network
    // mount, a share), nothing is opened and `error` is ENOLCK: openSource,
    // on the thread that runs the sweep, tells then.
    virtual std::unique_ptr<ReadableFile> openSourceUnderLease(const std::string &, int &error)
    {
        error = ENOLCK;
        return nullptr;
    }
    // Deletes a moved file's source while it is still as `stamp` describes
    // and no other program writes it, as openSource tells, holding that proof
    // until the file is gone: a writer that comes in between keeps the file.
    // False when the source stays.
    virtual bool deleteSource(const std::string &path, const FileStamp &stamp) = 0;
    // Created new, never opened where anything is already at the path (a
    // file, a link, a folder: EEXIST), so only a file of our own is ever
    // written. Local files get `permissions` within the process's umask.
    virtual std::unique_ptr<WritableFile> create(const std::string &path, std::uint32_t permissions,
                                                 int &error) = 0;
    // Created as create does, for a copy that is to replace `target` (in the
    // same folder): where the target may not be replaced, nothing is created
    // and `error` is replaceRefusal's code. A share asks both in one message.
    virtual std::unique_ptr<WritableFile> createToReplace(const std::string &target,
                                                          const std::string &path,
                                                          std::uint32_t permissions, int &error)
    {
        error = replaceRefusal(target);
        return error ? nullptr : create(path, permissions, error);
    }
    // The stamp of what is at the path when it may be a copy's leftover: a
    // regular file, not a link, locally with no other name. Whose it is, the
    // caller tells by its name.
    virtual std::optional<FileStamp> leftoverStamp(const std::string &path) = 0;
    // Removes that leftover when it is still as `seen` describes and, on a
    // share, no client has it open for writing. False when it is left alone.
    virtual bool removeLeftover(const std::string &path, const FileStamp &seen) = 0;

    // A key that is equal for two folder paths exactly when they name the same
    // folder (after links); empty when the folder cannot be reached.
    virtual std::string folderIdentity(const std::string &folder) = 0;

    // Whether the folder lies on a network file system, where sources are
    // taken by the settle rule alone: no lease or watch sees the writers of
    // other machines there.
    virtual bool isNetworkMount(const std::string &) { return false; }

    // Whether a file can have this path here at all: a share takes UTF-8
    // names only, and only those Windows allows. A local folder takes any bytes.
    virtual bool canHoldPath(const std::string &) { return true; }
};

} // namespace zolvarin
