#pragma once

#include <string_view>

namespace zolvarin {

// A drive path ("Y:", "y:\dir") as opposed to a local POSIX path.
bool isDrivePath(std::string_view path);

// The file name part of a full path: after the last "\" or ":" of a drive
// path, after the last "/" of a local one.
std::string_view fileNamePart(std::string_view path);
// What comes before the file name part: the folder with its separator.
std::string_view folderPart(std::string_view path);

} // namespace zolvarin
