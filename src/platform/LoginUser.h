#pragma once

#include <string>

namespace zolvarin {

// The name of the user the program runs as: the name a share logon uses, as
// the network provider would use the logged-on user's.
std::string LoginUserName();

} // namespace zolvarin
