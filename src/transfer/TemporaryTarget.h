#pragma once

#include "platform/FileSystem.h"
#include "transfer/FinishedCopy.h"
#include "transfer/TemporaryName.h"

#include <string>

namespace zolvarin {

// Whether the rename of a finished copy may replace a file that is at the
// target's name by then.
enum class ExistingTarget {
    Replace,
    // Nothing had the target's name when the sweep listed its folder: it is
    // not looked up again, and what came there since is replaced, as is a
    // file that comes while the copy is made.
    ReplaceUnlooked,
    // One that came while the copy was made (another program's, another
    // machine's copy) stays, and this copy is not renamed.
    Keep,
};

// A target file written under a fresh temporary name in the target's folder
// and renamed over the target only when complete and durable. Unless
// renamed, the temporary file is closed and deleted when this goes,
// whichever way the copy ends. Only a file this created is ever written,
// renamed or deleted: whatever is found at a fresh name is left alone and
// another name tried.
class TemporaryTarget : public FinishedCopy
{
public:
    // Raises IoError with the system's code when the target is to be
    // replaced and may not be (read-only, system, a folder), or the
    // temporary file cannot be created (the folder is missing or not
    // writable). A target that is kept is not looked at: whatever is at its
    // name by the rename stays; nor is one that was free at its folder's
    // listing. `permissions` are the new file's access bits, within the
    // umask.
    TemporaryTarget(FileSystem &fileSystem, std::string targetPath, ExistingTarget existing,
                    std::uint32_t permissions);
    ~TemporaryTarget() override;
    TemporaryTarget(const TemporaryTarget &) = delete;
    TemporaryTarget &operator=(const TemporaryTarget &) = delete;

    // The temporary file, to write the content and its traits into.
    WritableFile &file() { return *m_file; }

    // Hands the whole content to the file system; false when that failed.
    bool close();
    // Renames the closed file over the target; the caller has made its
    // content durable first. False when the rename failed, the file at the
    // temporary name is no longer the one this wrote, or a file to keep is
    // at the target.
    bool rename() override;

    const std::string &targetPath() const { return m_targetPath; }
    // The target's folder, as its path spells it.
    std::string folder() const;

private:
    FileSystem &m_fileSystem;
    std::string m_targetPath;
    ExistingTarget m_existing;
    std::string m_temporaryPath;
    std::unique_ptr<WritableFile> m_file;
    bool m_closed = false;
    bool m_renamed = false;
};

} // namespace zolvarin
