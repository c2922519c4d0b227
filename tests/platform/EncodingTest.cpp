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

} // namespace
} // namespace zolvarin
