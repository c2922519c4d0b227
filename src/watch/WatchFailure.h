#pragma once

#include <string>

namespace zolvarin {

// Why a folder cannot be watched, in words for the activity log
// (Windows-1251), from the system's error code.
std::string WatchFailureText(int error);

} // namespace zolvarin
