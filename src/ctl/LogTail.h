#pragma once

#include <string>

namespace zolvarin {

// Writes the last `lines` lines of the activity log `path` (Windows-1251
// name and text) on standard output in UTF-8; with `follow`, then every line
// added to it until the program is ended. False when the log cannot be read.
bool ShowLogTail(const std::string &path, int lines, bool follow);

} // namespace zolvarin
