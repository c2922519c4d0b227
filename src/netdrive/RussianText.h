#pragma once

#include <string>
#include <string_view>

namespace zolvarin {

// A fixed text of this folder, written in the source as UTF-8, in the model's
// Windows-1251. Every such text is Russian or Latin, so nothing is lost.
std::string russianText(std::string_view utf8);

} // namespace zolvarin
