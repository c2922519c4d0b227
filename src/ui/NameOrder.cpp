/*
 * Orders Windows-1251 names for reading. readsBefore compares them byte by byte through a table of
 * weights that is built on first use, in which the kind of character counts before the character
 * itself and letter case does not count.
 */
#include "ui/NameOrder.h"

#include "model/TextRules.h"

#include <array>
#include <cstdint>

namespace zolvarin {
namespace {

// The order of these values is the sorting order, since groupOf's result becomes the high byte of
// each weight.
enum class Group : std::uint16_t { Control, Punctuation, Digit, Latin, OtherLetter, Cyrillic };

Group groupOf(unsigned char byte)
{
    if (byte < 0x20)
        return Group::Control;
    if (byte >= '0' && byte <= '9')
        return Group::Digit;
    if (byte >= 'A' && byte <= 'Z')
        return Group::Latin;
    if (byte >= 0xC0)
        return Group::Cyrillic;
    return byte < 0x80 ? Group::Punctuation : Group::OtherLetter;
}

// The primary weight of every byte: its group first, then its upper-case
// form, with Ё taken as Е.
std::array<std::uint16_t, 256> makeWeights()
{
    std::array<std::uint16_t, 256> weights{};
    for (int byte = 0; byte < 256; ++byte) {
        char ch = char(byte);
        UpCaseChar1251(ch);
        auto upper = static_cast<unsigned char>(ch);
        if (upper == 0xA8) // Ё
            upper = 0xC5;  // Е
        // For example '7' (0x37) gets 0x0237 and 'a', raised to 'A' (0x41), gets 0x0341, so digits
        // come before Latin letters.
        weights[std::size_t(byte)] = std::uint16_t((std::uint16_t(groupOf(upper)) << 8) | upper);
    }
    return weights;
}

const std::array<std::uint16_t, 256> &weights()
{
    static const std::array<std::uint16_t, 256> table = makeWeights();
    return table;
}

} // namespace

bool readsBefore(std::string_view left, std::string_view right)
{
    const auto &weight = weights();
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        // The cast matters where char is signed: a Cyrillic byte would otherwise give a negative
        // index.
        const auto a = weight[static_cast<unsigned char>(left[i])];
        const auto b = weight[static_cast<unsigned char>(right[i])];
        if (a != b)
            return a < b;
    }
    if (left.size() != right.size())
        return left.size() < right.size();
    // Names that differ only in case or in Ё and Е are settled by their raw bytes, "ABC" before
    // "abc", so only identical names compare as equal.
    return left < right;
}

} // namespace zolvarin
