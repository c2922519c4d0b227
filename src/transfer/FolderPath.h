#pragma once

#include <string>
#include <string_view>

namespace zolvarin {

// A drive path ("Y:", "y:\dir") as opposed to a local POSIX path.
bool isDrivePath(std::string_view path);

// Puts a folder into the form a file name is appended to: trimmed, ending
// with its separator. A drive path gets "\" and is upper-cased, since a share
// compares names without regard to case; a local folder gets "/" and keeps
// its case, which on a POSIX file system names the folder. Empty stays empty.
void NormalizeDir(std::string &folder);

// The file name part of a full path: after the last "\" or ":" of a drive
// path, after the last "/" of a local one.
std::string_view fileNamePart(std::string_view path);

} // namespace zolvarin
