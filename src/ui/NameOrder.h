#pragma once

#include <string_view>

namespace zolvarin {

// The order in which a person reads a list of Windows-1251 names: letters
// without regard to case, Cyrillic in alphabet order with ё beside е, after
// Latin; punctuation before digits, digits before letters. Names that differ
// only in case or ё/е keep a fixed order among themselves.
bool readsBefore(std::string_view left, std::string_view right);

} // namespace zolvarin
