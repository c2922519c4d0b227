#pragma once

#include "platform/Clock.h"
#include "platform/WindowPorts.h"

#include <string>

namespace zolvarin {

// Appends one entry, "stamp  text", to the log file named (Windows-1251),
// when the log is switched on. A file that is not there yet gets its header
// first. The file is opened and closed for every entry, so other programs
// may read or delete it in between. Raises IoError when the file is missing
// and cannot be created; an entry that cannot be appended is dropped.
void WriteLogLine(const Options &options, Clock &clock, std::string fileName, const std::string &text);

} // namespace zolvarin
