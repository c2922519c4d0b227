#pragma once

#include <exception>
#include <string>

namespace zolvarin {

// The journal's words for an error the scan met (Windows-1251). An I/O error
// also gets the system's text for its code and the path it met. When `unit`
// names the system unit the service runs as, an error on a channel's folder
// that the unit's sandbox may have caused (a read-only file system, no
// permission) says where writing there is allowed.
std::string JournalErrorText(const std::exception &error, bool onChannelFolder,
                             const std::string &unit);

// The system unit this process runs as ("zolvarin.service"), read from its
// control group; empty when a user's service manager, or none, started it.
std::string SystemUnitName();

} // namespace zolvarin
