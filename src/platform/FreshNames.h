#pragma once

#include <string>

namespace zolvarin {

// Sixteen hex digits from 64 bits of the system's random source: a part of
// a name that no one can foresee, and that collides by chance only once in
// 2^64.
std::string unforeseeableDigits();

// The hidden name a moved file's source takes just before it is deleted, so
// that a program opening the file's name from then on makes a new file
// instead of writing into one that is about to go.
std::string freshAsideName();

} // namespace zolvarin
