/*
 * Keeps files in a map by full path and folders in a set, and carries out each file operation on
 * them at once. Open handles refer to the stored entries, so a change made by a test during a copy
 * is seen by the next read or check. Faults are looked up when the operation they belong to runs,
 * except the read limit, which a handle takes over when it is opened. Successful creates, renames
 * and deletions go into the journal, and so do closes and flushes even when they are set to fail.
 */
#include "FakeFileSystem.h"

#include "platform/Encoding.h"
#include "transfer/TemporaryName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace zolvarin::test {
namespace {

// Keeps the closing slash, as the keys of the folder set have it: "/out/a.bin" gives "/out/".
// Without a slash the result is empty, because npos + 1 is 0.
std::string folderOf(const std::string &path)
{
    return path.substr(0, path.find_last_of('/') + 1);
}

std::string nameOf(const std::string &path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// Walks a list made when the folder was enumerated, so files deleted or added during a sweep
// neither disturb it nor show up in it.
class FakeEnumeration : public FileEnumeration
{
public:
    explicit FakeEnumeration(std::vector<FileEntry> entries) : m_entries(std::move(entries)) {}

    bool next(FileEntry &entry) override
    {
        if (m_next == m_entries.size())
            return false;
        entry = m_entries[m_next++];
        return true;
    }

private:
    std::vector<FileEntry> m_entries;
    std::size_t m_next = 0;
};

// Reads the live entry but keeps the stamp from the time of opening, which is how a change on the
// way is noticed. The entry must stay in the map while the handle is used; adding or erasing other
// entries does not move it.
class FakeReadable : public ReadableFile
{
public:
    FakeReadable(FakeFileSystem &fileSystem, std::string path, const FakeFileSystem::File &file)
        : m_fileSystem(fileSystem), m_path(std::move(path)), m_file(file),
          m_failAfter(fileSystem.readFailsAfter), m_stamp(file.stamp())
    {
    }

    std::int64_t length() override { return m_stamp.length; }

    std::int64_t read(char *buffer, std::size_t size) override
    {
        // Looked at only before a read starts: with a limit of 16384 and blocks of that size the
        // first read succeeds and the second fails.
        if (m_failAfter && m_position >= *m_failAfter)
            return -1;
        // The lower bound of 0 turns a file that has shrunk below the position into an end of file
        // instead of a negative count.
        const std::int64_t count =
            std::clamp<std::int64_t>(m_file.length() - m_position, 0, std::int64_t(size));
        const std::int64_t stored = std::int64_t(m_file.content.size());
        // The part that is really stored; the rest of the count comes from the zero tail. With one
        // stored byte and a long tail, a first read of 16384 copies 1 byte and fills in 16383
        // zeros.
        const std::int64_t fromContent = std::clamp<std::int64_t>(stored - m_position, 0, count);
        if (fromContent > 0)
            std::memcpy(buffer, m_file.content.data() + m_position, std::size_t(fromContent));
        std::memset(buffer + fromContent, 0, std::size_t(count - fromContent));
        m_position += count;
        return count;
    }

    const FileStamp &stampAtOpen() const override { return m_stamp; }

    bool unchangedSinceOpen() override
    {
        return !m_fileSystem.beingWritten.contains(m_path) && m_file.stamp() == m_stamp;
    }

    FileTraits traits() override { return m_file.traits; }

private:
    FakeFileSystem &m_fileSystem;
    std::string m_path;
    const FakeFileSystem::File &m_file;
    std::optional<std::int64_t> m_failAfter;
    FileStamp m_stamp;
    std::int64_t m_position = 0;
};

class FakeWritable : public WritableFile
{
public:
    FakeWritable(FakeFileSystem &fileSystem, FakeFileSystem::File &file, std::string path)
        : m_fileSystem(fileSystem), m_file(file), m_path(std::move(path))
    {
    }

    std::int64_t write(const char *data, std::size_t size) override
    {
        std::int64_t room = std::int64_t(size);
        if (m_fileSystem.diskSpace) {
            // The space is per file: with 20000 bytes and blocks of 16384, the writes give 16384,
            // then 3616, then an error.
            room = std::min(room, *m_fileSystem.diskSpace - m_file.length());
            if (room <= 0)
                return -1;
        }
        // Only the length grows, so the file reads back as zeros whatever was written.
        if (m_fileSystem.discardWrites)
            m_file.zeroTail += room;
        else
            m_file.content.append(data, std::size_t(room));
        return room;
    }

    // Permissions are left out because create() has already set them.
    void keepTraits(const FileTraits &source) override
    {
        m_file.traits.modified = source.modified;
        m_file.traits.owner = source.owner;
        m_file.traits.group = source.group;
    }

    bool close() override
    {
        m_fileSystem.journal.push_back("close " + m_path);
        return !m_fileSystem.closeFails;
    }

    // Nothing here swaps files behind a copy's back.
    bool isStillAt(const std::string &path) override { return path == m_path; }

private:
    FakeFileSystem &m_fileSystem;
    FakeFileSystem::File &m_file;
    std::string m_path;
};

} // namespace

FileStamp FakeFileSystem::File::stamp() const
{
    // The hash shows a change that keeps the length, and the length covers the zero tail, which is
    // not hashed. No time goes in, so writing the same bytes again gives the same stamp.
    return {length(), std::int64_t(std::hash<std::string>{}(content)), 0};
}

void FakeFileSystem::addFile(const std::string &path, std::string content, std::uint32_t attributes)
{
    // Enters the parent folder too, so a test needs addFolder() only for folders that start empty.
    folders.insert(folderOf(path));
    files[path] = File{std::move(content), attributes};
}

std::vector<std::string> FakeFileSystem::temporariesIn(const std::string &folder) const
{
    std::vector<std::string> temporaries;
    for (const auto &[path, file] : files) {
        if (folderOf(path) == folder && isTemporaryName(nameOf(path)))
            temporaries.push_back(path);
    }
    return temporaries;
}

std::string FakeFileSystem::temporaryRenamedTo(const std::string &target) const
{
    const std::string ending = " " + target;
    for (const std::string &step : journal) {
        // The journal line is "rename A B": 7 characters go in front and the ending is cut off
        // behind. For target "/to/a.txt", "rename /to/t /to/a.txt" has 22 characters, of which 22
        // - 7 - 10 = 5 are left: "/to/t".
        if (step.starts_with("rename ") && step.ends_with(ending))
            return step.substr(7, step.size() - 7 - ending.size());
    }
    return {};
}

std::unique_ptr<FileEnumeration> FakeFileSystem::enumerate(const std::string &folder)
{
    ++listings[folder];
    std::vector<FileEntry> entries;
    for (const auto &[path, file] : files) {
        // An exact match of the folder, so files in folders below it are not listed.
        if (folderOf(path) == folder)
            entries.push_back({shownName(nameOf(path)), nameOf(path), file.length(), file.attributes});
    }
    return std::make_unique<FakeEnumeration>(std::move(entries));
}

std::optional<FileEntry> FakeFileSystem::stat(const std::string &path)
{
    const auto found = files.find(path);
    if (found == files.end())
        return std::nullopt;
    return FileEntry{shownName(nameOf(path)), nameOf(path), found->second.length(),
                     found->second.attributes};
}

bool FakeFileSystem::isPlainFile(const std::string &path)
{
    return files.contains(path);
}

bool FakeFileSystem::deleteFile(const std::string &path)
{
    // The fault must be tested first, because the erase on the right already removes the file.
    if (undeletable.contains(path) || files.erase(path) != 1)
        return false;
    journal.push_back("delete " + path);
    return true;
}

bool FakeFileSystem::setAttributes(const std::string &path, std::uint32_t attributes)
{
    const auto found = files.find(path);
    if (found == files.end())
        return false;
    found->second.attributes = attributes;
    return true;
}

bool FakeFileSystem::rename(const std::string &from, const std::string &to)
{
    const auto found = files.find(from);
    if (renameFails || found == files.end())
        return false;
    File moved = std::move(found->second);
    // The old entry goes before the new one is set; the other way round, renaming a file to its
    // own name would lose it.
    files.erase(found);
    files[to] = std::move(moved);
    journal.push_back("rename " + from + " " + to);
    return true;
}

bool FakeFileSystem::renameIfFree(const std::string &from, const std::string &to)
{
    // Goes through rename(), so its fault and its journal entry apply here as well.
    return !files.contains(to) && rename(from, to);
}

int FakeFileSystem::replaceRefusal(const std::string &path)
{
    // Folder keys end with a slash, so one is added before the lookup. A path that does not exist
    // gives 0, no refusal.
    if (folders.contains(path + "/"))
        return EISDIR;
    const std::uint32_t refused =
        AttrReadOnly | AttrSystem | (hiddenIsReal ? std::uint32_t(AttrHidden) : 0u);
    const auto found = files.find(path);
    return found != files.end() && (found->second.attributes & refused) ? EACCES : 0;
}

bool FakeFileSystem::flushContents(const std::string &folder)
{
    // Entered before the result is known, so a failed flush still shows as an attempt.
    journal.push_back("flush contents " + folder);
    return !flushContentsFails;
}

bool FakeFileSystem::flushFolder(const std::string &folder)
{
    journal.push_back("flush folder " + folder);
    return !flushFolderFails;
}

std::unique_ptr<ReadableFile> FakeFileSystem::openRead(const std::string &path, int &error)
{
    // Erased only now, so that an earlier enumeration still lists the file.
    if (vanishBeforeOpen.contains(path))
        files.erase(path);
    const auto found = files.find(path);
    if (found == files.end()) {
        error = ENOENT;
        return nullptr;
    }
    return std::make_unique<FakeReadable>(*this, path, found->second);
}

std::unique_ptr<ReadableFile> FakeFileSystem::openSource(const std::string &path, int &error)
{
    // Only opening as a source minds a writer; openRead() lets such a file be read.
    if (beingWritten.contains(path)) {
        error = EBUSY;
        return nullptr;
    }
    return openRead(path, error);
}

bool FakeFileSystem::deleteSource(const std::string &path, const FileStamp &stamp)
{
    const auto found = files.find(path);
    // Refuses when the content is no longer what the caller saw under this stamp, so that late
    // additions are not deleted with the file.
    if (found == files.end() || beingWritten.contains(path) || found->second.stamp() != stamp)
        return false;
    // As on a share: a read-only file is deleted once its attribute is taken off.
    if (found->second.attributes & AttrReadOnly)
        setAttributes(path, AttrArchive);
    // Through deleteFile(), so an undeletable file is refused here too and a success is entered as
    // "delete".
    return deleteFile(path);
}

std::unique_ptr<WritableFile> FakeFileSystem::create(const std::string &path, std::uint32_t permissions,
                                                     int &error)
{
    if (!folders.contains(folderOf(path))) {
        error = ENOENT;
        return nullptr;
    }
    if (files.contains(path) || folders.contains(path + "/") || takenNames > 0) {
        // Each refused create uses up one taken name: with 2 set, two creates fail and the third
        // succeeds. The lower bound matters when a real file was in the way and the counter is
        // already 0.
        takenNames = std::max(0, takenNames - 1);
        error = EEXIST;
        return nullptr;
    }
    ++created;
    journal.push_back("create " + path);
    // The entry exists from here on, empty, so a file that is still being written can be seen in
    // its folder.
    File &file = files[path];
    file.traits.permissions = permissions;
    return std::make_unique<FakeWritable>(*this, file, path);
}

std::optional<FileStamp> FakeFileSystem::leftoverStamp(const std::string &path)
{
    const auto file = files.find(path);
    return file == files.end() ? std::nullopt : std::optional<FileStamp>(file->second.stamp());
}

bool FakeFileSystem::removeLeftover(const std::string &path, const FileStamp &seen)
{
    // A file that is gone has no stamp, which equals no stamp seen before, so it is refused as
    // well.
    if (undeletable.contains(path) || leftoverStamp(path) != seen)
        return false;
    files.erase(path);
    journal.push_back("remove leftover " + path);
    return true;
}

std::string FakeFileSystem::folderIdentity(const std::string &folder)
{
    if (!folders.contains(folder))
        return {};
    const auto link = sameFolderAs.find(folder);
    // Links are followed one step. With "/out/" linked to "/in/" both give "/in/", which is how a
    // caller can tell that they are one folder.
    return link == sameFolderAs.end() ? folder : link->second;
}

} // namespace zolvarin::test
