#include "platform/LetterCase1251.h"
#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

// Unicode's own upper case of the character, kept only where Windows-1251
// holds the result.
char unicodeUpper(char byte)
{
    const std::optional<std::string> upper = toCp1251(fromCp1251(std::string(1, byte)).toUpper());
    return upper && upper->size() == 1 ? upper->front() : byte;
}

TEST(LetterCase1251, EveryByteUpperCasesAsUnicodeDoesWithinTheCodePage)
{
    int changed = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char ch = char(byte);
        EXPECT_EQ(upperLetter1251(ch), unicodeUpper(ch)) << "byte " << byte;
        EXPECT_EQ(upperLetter1251(upperLetter1251(ch)), upperLetter1251(ch)) << "byte " << byte;
        changed += upperLetter1251(ch) != ch;
    }
    // 26 Latin, 33 Russian and 14 other Cyrillic small letters.
    EXPECT_EQ(changed, 73);
}

TEST(LetterCase1251, ChangesEveryLetterWithACapitalAndNothingElse)
{
    // µ has no capital in the code page (Unicode's is Greek); ¶ and ¦ sit
    // 0x10 apart like і and І but are no letters.
    EXPECT_EQ(upperLetters1251("qwerty \xB8\xEB\xEA\xE0 \xB3\xBF\xBA\xA2\xB4\x90\x9F \xB5\xB6"),
              "QWERTY \xA8\xCB\xCA\xC0 \xB2\xAF\xAA\xA1\xA5\x80\x8F \xB5\xB6");
    EXPECT_EQ(upperLetters1251(""), "");
}

} // namespace
} // namespace zolvarin
