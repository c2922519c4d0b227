#pragma once

#include <cstdint>
#include <string>

namespace zolvarin {

// A byte total as thousands of bytes with exactly three decimals and a full
// stop, whatever the locale: 12345 -> "12.345", 5 -> "0.005".
std::string sizeText(std::uint64_t bytes);

} // namespace zolvarin
