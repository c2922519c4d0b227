/*
 * Finds which process holds a lock file by matching the file's device and inode against the lines
 * of /proc/locks, then names that process from /proc. Nothing is opened for locking, so the answer
 * is a snapshot and may be out of date at once.
 */
#include "ctl/FolderScanner.h"

#include "platform/Encoding.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zolvarin {
namespace {

// "/proc/PID/comm" holds at most 15 characters of the executable's name.
std::string programOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    // "zolvarin-service" has 16 characters, so the kernel's 15 leave "zolvarin-servic"; hence the
    // prefix test. If the process has already ended, the name stays empty.
    if (name.rfind("zolvarin-servic", 0) == 0)
        return "service";
    if (name == "zolvarin")
        return "window";
    return name;
}

} // namespace

std::optional<FolderScanner> ScannerOf(const std::string &lockFile)
{
    struct stat file
    {};
    if (::stat(cp1251ToUtf8(lockFile).c_str(), &file) != 0)
        return std::nullopt;
    // Spelled as the kernel prints it: device numbers in hex, at least two digits, inode in
    // decimal. Major 8, minor 1, inode 5678 give "08:01:5678". The width lasts for one output
    // only, so it is set again for the minor number.
    std::ostringstream identity;
    identity << std::hex;
    identity.width(2);
    identity.fill('0');
    identity << major(file.st_dev) << ':';
    identity.width(2);
    identity << minor(file.st_dev) << ':' << std::dec << file.st_ino;

    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line
    // has "->" after the number.
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, device;
        pid_t pid = 0;
        // On a waiter's line "->" shifts the fields by one, so the pid is read from "WRITE",
        // fails, and the line is skipped.
        if (!(fields >> number >> kind >> advisory >> access >> pid >> device))
            continue;
        // The pid must be positive, as callers may signal it: kill() takes 0 and negative numbers
        // as process groups.
        if (kind == "FLOCK" && access == "WRITE" && device == identity.str() && pid > 0)
            return FolderScanner{pid, programOf(pid)};
    }
    return std::nullopt;
}

} // namespace zolvarin
