#pragma once

#include "transfer/TransferContext.h"

#include <cstdint>
#include <string>

namespace zolvarin {

// The work of a channel on its folders, once. Each sweep clears the lists and
// fields it is given, treats the matching files of non-zero length one at a
// time and then shows the count and size of each side (left empty when the
// count is zero). Copies are made durable in groups (CopyGroup), so a file is
// listed, and in move mode its source deleted, when its group is done. An
// IoError from a target that may not be written ends the sweep at that file,
// with the fields still empty; any exception that ends a sweep (one from the
// event pump too) first lets the group already copied finish.

void ViewFolder(const TransferContext &context, std::string folder, std::string mask, FileList &fileList,
                TextField &countBox, TextField &sizeBox);

// With overwrite off, a file whose name exists in the To folder is passed
// over; every file is passed over when the two folders are one, whatever
// names lead to them. A file is listed and counted on both sides once its
// copy is durable under its name.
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
