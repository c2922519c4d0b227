#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

TEST(Encoding, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(char(byte));
    const QString unicode = fromCp1251(all);
    ASSERT_EQ(unicode.size(), 256);
    EXPECT_EQ(toCp1251(unicode), all);
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(Encoding, MapsTheWindowsTable)
{
    EXPECT_EQ(fromCp1251("\x98"), QString(QChar(0x0098)));
    EXPECT_EQ(fromCp1251("\xB8\xEB\xEA\xE0"), QStringLiteral(u"ёлка"));
    EXPECT_EQ(fromCp1251("\xC0\xDF\x88\xB9"), QStringLiteral(u"АЯ€№"));
    EXPECT_EQ(cp1251ToUtf8("\xCA\xF3\xE4\xE0"), "Куда");
}

TEST(Encoding, RefusesWhatWindows1251CannotHold)
{
    EXPECT_FALSE(toCp1251(QStringLiteral(u"文件")));
    EXPECT_FALSE(toCp1251(QStringLiteral(u"ä")));
    EXPECT_FALSE(utf8ToCp1251("\xFF\xFE")); // not UTF-8 at all
}

TEST(Encoding, NamesMetInFoldersShowInWindows1251)
{
    const struct
    {
        const char *native;
        const char *shown;
        bool utf8;
    } cases[] = {
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt", true},           // 日本: one "?" a character
        {"emoji\xF0\x9F\x98\x80.txt", "emoji?.txt", true},          // one, outside the BMP too
        {"\xCE\xA9mega.txt", "?mega.txt", true},                    // Ωmega
        {"\xD0\x9F\xD1\x80\xD0\xB8.txt", "\xCF\xF0\xE8.txt", true}, // При in UTF-8
        {"\xD1\x91\xE2\x84\x96\xC2\x98", "\xB8\xB9\x98", true},     // ё, №, U+0098
        {"plain.txt", "plain.txt", true},
        // Not UTF-8: the bytes read as Windows-1251 as they stand.
        {"\xCF\xF0\xE8.txt", "\xCF\xF0\xE8.txt", false}, // При written by an old program
        {"bad\xFF\xFE.txt", "bad\xFF\xFE.txt", false},
        {"\xE6\x97.txt", "\xE6\x97.txt", false},         // a sequence cut short
        {"\xC0\xAF.txt", "\xC0\xAF.txt", false},         // an overlong "/"
        {"\xED\xA0\x80.txt", "\xED\xA0\x80.txt", false}, // a surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xE6\x97\xA5\xFF", "\xE6\x97\xA5\xFF", false}, // valid start, stray end
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shownName(c.native), c.shown) << c.native;
        EXPECT_EQ(isUtf8(c.native), c.utf8) << c.native;
    }
}

} // namespace
} // namespace zolvarin
