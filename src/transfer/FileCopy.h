#pragma once

#include "transfer/BlockCopy.h"
#include "transfer/TemporaryTarget.h"
#include "transfer/TransferContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zolvarin {

// Copies one file block by block, showing the percentage and the file's
// shown name in the status line and dispatching the window's events between
// the steps of every block. Paths are as the file system takes them. True
// when the target is a complete and durable copy of the source; false when
// the source cannot be opened, the target's name cannot be held where it
// goes, a read or write fails or the copy cannot be made durable (the target
// then is as it was, or, when only its new name could not be made durable,
// the whole copy). Raises IoError when the target may not be written.
bool CopyFileWithProgress(const TransferContext &context, const std::string &sourcePath,
                          const std::string &targetPath);

// The same copy, left closed under its temporary name for the caller to make
// durable and rename, so that many copies pay for one flush; null when the
// copy failed. A source that another program still writes, or that changes
// while it is copied, is not copied. `sourceStamp` gets the source as it was
// opened.
std::unique_ptr<TemporaryTarget> copyToTemporary(const TransferContext &context,
                                                 const std::string &sourcePath,
                                                 const std::string &targetPath, ExistingTarget existing,
                                                 FileStamp &sourceStamp);

// The same copy from a source already opened, its progress shown as
// `progress` says.
std::unique_ptr<TemporaryTarget> copyOpenedToTemporary(const TransferContext &context,
                                                       ReadableFile &source, ProgressText &progress,
                                                       const std::string &targetPath,
                                                       ExistingTarget existing);

// Whether the target holds exactly what the source holds, the source taken
// as a copy takes it. Lengths are compared first; the content is read only
// when they agree, in the copy's blocks with its progress and dispatches.
bool targetEqualsSource(const TransferContext &context, const std::string &sourcePath,
                        const std::string &targetPath, FileStamp &sourceStamp);

// The file's length in bytes; -1 when it cannot be opened or measured.
std::int64_t GetFileLength(FileSystem &fileSystem, const std::string &path);

} // namespace zolvarin
