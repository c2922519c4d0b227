#pragma once

#include <string>

namespace zolvarin {

// "СЕТЕВАЯ ОШИБКА : " and the message of the network error code, "???" for
// a code without one; Windows-1251.
std::string NetErrorBoxText(int code);

} // namespace zolvarin
