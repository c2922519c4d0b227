#include "platform/LetterCase1251.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace zolvarin {
namespace {

constexpr std::array<unsigned char, 256> makeUpperTable()
{
    std::array<unsigned char, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = static_cast<unsigned char>(byte);
    // a to z and а to я lie 0x20 above their capitals.
    for (const auto &[first, last] : {std::pair<std::size_t, std::size_t>{'a', 'z'}, {0xE0, 0xFF}}) {
        for (std::size_t small = first; small <= last; ++small)
            table[small] = static_cast<unsigned char>(small - 0x20);
    }
    // The other Cyrillic letters sit wherever the code page found room.
    constexpr std::pair<unsigned char, unsigned char> scattered[] = {
        {0x90, 0x80}, // ђ Ђ
        {0x83, 0x81}, // ѓ Ѓ
        {0x9A, 0x8A}, // љ Љ
        {0x9C, 0x8C}, // њ Њ
        {0x9D, 0x8D}, // ќ Ќ
        {0x9E, 0x8E}, // ћ Ћ
        {0x9F, 0x8F}, // џ Џ
        {0xA2, 0xA1}, // ў Ў
        {0xBC, 0xA3}, // ј Ј
        {0xB4, 0xA5}, // ґ Ґ
        {0xB8, 0xA8}, // ё Ё
        {0xBA, 0xAA}, // є Є
        {0xBF, 0xAF}, // ї Ї
        {0xB3, 0xB2}, // і І
        {0xBE, 0xBD}, // ѕ Ѕ
    };
    for (const auto &[small, capital] : scattered)
        table[small] = capital;
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

} // namespace

char upperLetter1251(char ch)
{
    return static_cast<char>(kUpper[static_cast<unsigned char>(ch)]);
}

std::string upperLetters1251(std::string_view text)
{
    std::string upper(text);
    for (char &ch : upper)
        ch = upperLetter1251(ch);
    return upper;
}

} // namespace zolvarin
