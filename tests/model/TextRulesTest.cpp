/*
 * Checks the helpers for single-byte text: cutting spaces, upper-casing in code page 1251 and
 * recognising numbers. Cutting and casing change their argument in place.
 */
#include "model/TextRules.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

TEST(TextRules, CutSpacesCutsOnlyTheSpaceCharacter)
{
    // Tabs, 0xA0 and line ends stay, and they also shield the spaces behind them.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"    ", ""},
        {"  a b  ", "a b"},
        {"\tx ", "\tx"},
        {" \xA0y\xA0 ", "\xA0y\xA0"},
        {" line\r\n", "line\r\n"},
    };
    for (const auto &[input, expected] : cases) {
        std::string text = input;
        CutSpaces(text);
        EXPECT_EQ(text, expected) << '"' << input << '"';
    }
    std::string right = "  r  ";
    CutRightSpaces(right);
    EXPECT_EQ(right, "  r");
    std::string left = "  l  ";
    CutLeftSpaces(left);
    EXPECT_EQ(left, "l  ");
}

TEST(TextRules, UpCaseChangesOnlyRussianAndLatinSmallLetters)
{
    for (int byte = 0; byte < 256; ++byte) {
        char ch = char(byte);
        UpCaseChar1251(ch);
        int expected = byte;
        // Both letter ranges move down by 0x20, as 0xE0 to 0xC0. 0xB8 is the exception and moves
        // by 0x10 to 0xA8.
        if ((byte >= 0x61 && byte <= 0x7A) || byte >= 0xE0)
            expected = byte - 0x20;
        else if (byte == 0xB8)
            expected = 0xA8;
        // char may be signed, and 0xE0 would then compare as a negative number.
        EXPECT_EQ(static_cast<unsigned char>(ch), expected) << "byte " << byte;
    }

    std::string words = "\xB8\xEB\xEA\xE0 qwerty \xB3\x83\xB5";
    UpCaseStr1251(words);
    EXPECT_EQ(words, "\xA8\xCB\xCA\xC0 QWERTY \xB3\x83\xB5");
    std::string empty;
    UpCaseStr1251(empty);
    EXPECT_EQ(empty, "");
}

TEST(TextRules, NumberGrammar)
{
    // Digits are optional in the mantissa, so "." and "E5" pass, but required after an exponent,
    // so "5E" does not.
    for (const char *number :
         {"5", "-12", "3.", ".5", "2.5E3", "1e+5", ".", "E5", "  7  ", "+0", "1.5e-2"})
        EXPECT_TRUE(IsNumberText(number)) << number;
    for (const char *other :
         {"", "   ", "+", "-", "5,5", "5E", "1 2", "0x10", "$10", "5.5.5", "e", "1e+", "\t5"})
        EXPECT_FALSE(IsNumberText(other)) << other;
}

} // namespace
} // namespace zolvarin
