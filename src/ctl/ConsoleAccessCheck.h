#pragma once

#include <string>

namespace zolvarin {

// The window's access check of a channel's shares, on a terminal: which
// folder is being checked and "Ok" on standard output, the network error
// texts on standard error. `name` and `definition` in Windows-1251. False
// when a share could not be reached.
bool CheckAccessOnConsole(const std::string &name, const std::string &definition);

} // namespace zolvarin
