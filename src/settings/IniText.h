#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolvarin {

// The INI text of the settings file, read and changed by the rules of the
// Windows profile functions, so a file written by either side reads the same
// on the other. Texts are Windows-1251 bytes.
//
// Section headers are "[name]"; key lines are "key=value". Names match without
// regard to case and spaces or tabs around names and values do not count. The
// first section of a name and the first key of a name in it win. Every other
// line (comments, blank lines, junk) is passed over and kept.

// Longest value a read gives back; longer ones are cut.
constexpr std::size_t MaxIniValueLength = 2047;

// The key's value without the spaces around it and without a pair of single
// or double quotes that encloses it; empty optional when the key is missing.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// The text with the key set to the value. Only the key's own line changes; a
// new key goes at the end of its section, a new section at the end of the
// text. New lines end with CR LF.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

// A 32-bit integer: an optional sign, then decimal digits, or hexadecimal ones
// after "$", "x" or "0x" (either case); hexadecimal takes all 32 bits. Empty
// optional for any other text and for a number outside 32 bits.
std::optional<std::int32_t> IniInteger(std::string_view text);

} // namespace zolvarin
