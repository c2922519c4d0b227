#pragma once

#include "transfer/TransferContext.h"

#include <cstdint>
#include <string>

namespace zolvarin {

// The work of a channel on its folders, once. Each sweep clears the lists and
// fields it is given, treats the matching files of non-zero length one at a
// time and then shows the count and size of each side (left empty when the
// count is zero). An IoError from a target that may not be written ends the
// sweep at that file, with the fields still empty.

void ViewFolder(const TransferContext &context, std::string folder, std::string mask,
                FileList &fileList, TextField &countBox, TextField &sizeBox);

// With overwrite off, a file whose name exists in the To folder is passed
// over. A file is listed and counted on both sides after a complete copy.
void CopyFolder(const TransferContext &context, bool overwrite, std::string fromFolder,
                std::string toFolder, std::string mask, FileList &fromList, FileList &toList,
                TextField &fromCountBox, TextField &toCountBox, TextField &fromSizeBox,
                TextField &toSizeBox);

// As CopyFolder; the source is then deleted, and the file is listed on the
// To side only when that worked.
void MoveFolder(const TransferContext &context, bool overwrite, std::string fromFolder,
                std::string toFolder, std::string mask, FileList &fromList, FileList &toList,
                TextField &fromCountBox, TextField &toCountBox, TextField &fromSizeBox,
                TextField &toSizeBox);

// Whether it worked is of no interest to any caller.
void SetFileAttrs(FileSystem &fileSystem, const std::string &path, std::uint32_t attributes);

} // namespace zolvarin
