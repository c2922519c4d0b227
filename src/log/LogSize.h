#pragma once

#include "platform/FileSystem.h"
#include "platform/WindowPorts.h"

#include <cstdint>
#include <string>

namespace zolvarin {

// A log file's size as the settings page shows it: thousands of bytes ("Кб")
// up to 1000000 bytes, millions ("Мб") above, to the nearest thousandth with
// three decimals and a full stop. Texts are Windows-1251.
struct LogSizeText
{
    std::string value;
    std::string unit;
};
LogSizeText logSizeText(std::int64_t bytes);

// Shows the size of the log file named in the size field and its unit; the
// field stays empty, with "Кб", when there is no such file. True when the
// file is there.
bool ShowLogSize(FileSystem &fileSystem, const std::string &fileName, TextField &sizeField,
                 TextField &unitLabel);

} // namespace zolvarin
