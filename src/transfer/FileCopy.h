#pragma once

#include "transfer/TransferContext.h"

#include <cstdint>
#include <string>

namespace zolvarin {

// Copies one file block by block, showing the percentage and the file's name
// in the status line and dispatching the window's events between the steps
// of every block. True when the target is a complete copy of the source;
// false when the source cannot be opened or a read or write fails, leaving
// the target as it was. Raises IoError when the target may not be written.
bool CopyFileWithProgress(const TransferContext &context, const std::string &sourcePath,
                          const std::string &targetPath);

// The file's length in bytes; -1 when it cannot be opened or measured.
std::int64_t GetFileLength(FileSystem &fileSystem, const std::string &path);

} // namespace zolvarin
