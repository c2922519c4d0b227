#pragma once

#include "platform/PathParts.h"

#include <string>

namespace zolvarin {

// Puts a folder into the form a file name is appended to: trimmed, ending
// with its separator. A drive path gets "\" and is upper-cased, since a share
// compares names without regard to case; a local folder gets "/" and keeps
// its case, which on a POSIX file system names the folder. Empty stays empty.
void NormalizeDir(std::string &folder);

// A folder text of the model, normalised, as the file system takes it: the
// names an enumeration gives are appended to this.
std::string nativeFolder(std::string folder);

} // namespace zolvarin
