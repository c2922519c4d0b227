#pragma once

#include "platform/FileSystem.h"

#include <string>
#include <string_view>

namespace zolvarin {

// The name a copy writes to before it becomes the target: hidden, in the
// target's folder, and the same for the same target name, so a retry after a
// crash reuses (and replaces) what the crashed copy left.
std::string temporaryNameFor(std::string_view targetName);
// A name of the same pattern that no one can foresee.
std::string freshTemporaryName();
bool isTemporaryName(std::string_view name);

// A target file written under its temporary name and renamed over the
// target only when complete and durable. Unless renamed, the temporary file
// is closed and deleted when this goes, whichever way the copy ends.
// The temporary file is always one this creates: a crashed copy's leftover
// at its name is replaced, anything else there is left alone and a fresh
// name used.
class TemporaryTarget
{
public:
    // Raises IoError with the system's code when the target may not be
    // replaced (read-only, system, a folder) or the temporary file cannot be
    // created (the folder is missing or not writable). `permissions` are the
    // new file's access bits, within the umask.
    TemporaryTarget(FileSystem &fileSystem, std::string targetPath, std::uint32_t permissions);
    ~TemporaryTarget();
    TemporaryTarget(const TemporaryTarget &) = delete;
    TemporaryTarget &operator=(const TemporaryTarget &) = delete;

    std::int64_t write(const char *data, std::size_t size) { return m_file->write(data, size); }
    void keepTraits(const FileTraits &source) { m_file->keepTraits(source); }

    // Hands the whole content to the file system; false when that failed.
    bool close();
    // Renames the closed file over the target; the caller has made its
    // content durable first. False when the rename failed or another file
    // has taken the temporary name meanwhile.
    bool rename();

    const std::string &targetPath() const { return m_targetPath; }
    // The target's folder, as its path spells it.
    std::string folder() const;

private:
    FileSystem &m_fileSystem;
    std::string m_targetPath;
    std::string m_temporaryPath;
    std::unique_ptr<WritableFile> m_file;
    bool m_closed = false;
    bool m_renamed = false;
};

} // namespace zolvarin
