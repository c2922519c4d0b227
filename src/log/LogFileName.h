#pragma once

#include <string>

namespace zolvarin {

// The log file's name when none is set, in the program's folder.
inline constexpr const char *DefaultLogName = "ooo1.txt";

// The name the log is written to, from the name as typed (Windows-1251): the
// typed text without spaces at its ends, DefaultLogName when that is empty,
// and the program's folder in front of a name without a folder part (nothing
// up to a last "\", ":" or "/"). A name with a folder part stays as it is.
std::string LogFileName(std::string typed, const std::string &appDir);

} // namespace zolvarin
