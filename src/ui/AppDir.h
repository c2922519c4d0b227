#pragma once

#include <optional>
#include <string>

namespace zolvarin {

// The running executable's folder with its trailing "/", in Windows-1251.
// Empty when the folder's name holds a character Windows-1251 cannot hold.
std::optional<std::string> executableFolder();

} // namespace zolvarin
