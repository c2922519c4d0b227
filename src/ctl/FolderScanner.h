#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace zolvarin {

// The program that scans a folder: it holds the folder's lock file.
struct FolderScanner
{
    pid_t pid = 0;
    // "window", "service", or the name the process goes by.
    std::string program;
};

// Looks without taking the lock (a scanner starting this instant must not
// be refused): the kernel's table of file locks names the holder.
// `lockFile` in Windows-1251.
std::optional<FolderScanner> ScannerOf(const std::string &lockFile);

} // namespace zolvarin
