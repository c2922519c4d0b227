#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolvarin {

// A number no one can foresee, 64 bits from the system's random source: the
// part of a file name that makes it a writer's own.
std::uint64_t freshNumber();

// The number as sixteen lower-case hexadecimal digits.
std::string hexDigits(std::uint64_t number);
// Whether the text is lower-case hexadecimal digits only.
bool isHexDigits(std::string_view digits);

// The hidden name a moved file's source takes just before it is deleted, so
// that a program opening the file's name from then on makes a new file
// instead of writing into one that is about to go. It holds the file's own
// name where that fits, so that a deletion cut off can be finished.
std::string freshAsideName(std::string_view name);
// Whether a file has such a name: left behind where its deletion was cut
// off, it is never taken for a file of the folder's own.
bool isAsideName(std::string_view name);
// The name the file had before it was set aside; empty when the aside name
// does not hold it.
std::string_view nameBeforeAside(std::string_view asideName);

} // namespace zolvarin
