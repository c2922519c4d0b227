/*
 * Checks the text helpers of the transfer code: mask matching, folder normalizing, size formatting
 * and temporary names. The first three run through tables of inputs and expected results, and a
 * failure prints its row. Cyrillic text is given as Windows-1251 bytes in hex escapes, one byte a
 * letter. The temporary name tests depend on process state instead, namely the effective user and
 * a second thread.
 */
#include "transfer/FolderPath.h"
#include "transfer/SizeText.h"
#include "transfer/TemporaryName.h"
#include "transfer/WildcardMask.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace zolvarin {
namespace {

TEST(WildcardMask, WindowsWildcardRules)
{
    struct Case
    {
        const char *mask;
        const char *name;
        bool matches;
    };
    // The rows hold rules that are easy to break: *.* also takes names without a dot, a trailing
    // .* may match nothing, ? needs exactly one character, and a semicolon does not separate
    // masks. For *ab against aab the matcher has to back up: with the star empty, b meets the
    // second a, so the star must take one character and the match start again.
    const Case cases[] = {
        {"*.*", "report.txt", true},
        {"*.*", "README", true},
        {"*.*", ".hidden", true},
        {"*", "a.b.c", true},
        {"*.TXT", "report.txt", true},
        {"*.txt", "report.txt.bak", false},
        {"*.txt", "txt", false},
        {"report.*", "report", true},
        {"report.*", "report.doc", true},
        {"report.*", "reports", false},
        {"?.txt", "a.txt", true},
        {"?.txt", ".txt", false},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*ab", "aab", true},
        {"data", "DATA", true},
        {"data", "data1", false},
        {"\xEE\xF2\xF7\xB8\xF2*", "\xCE\xD2\xD7\xA8\xD2.doc", true},  // отчёт* / ОТЧЁТ.doc
        {"\xEE\xF2\xF7\xE5\xF2*", "\xCE\xD2\xD7\xA8\xD2.doc", false}, // е is not ё
        {"*.doc;*.txt", "a.txt", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WildcardMask(c.mask).matches(c.name), c.matches) << c.mask << " ~ " << c.name;
}

TEST(WildcardMask, EveryWindows1251LetterMatchesItsCasePair)
{
    // No single offset leads from small to capital: it is 0x20 for E0 and C0, 0x10 for B8 and A8,
    // 1 for B3 and B2, and 2 for 83 and 81.
    const std::pair<char, char> pairs[] = {
        {'q', 'Q'},       {'\xE0', '\xC0'}, {'\xFF', '\xDF'}, {'\xB8', '\xA8'}, // q а я ё
        {'\xB3', '\xB2'}, {'\xBF', '\xAF'}, {'\xBA', '\xAA'}, {'\xA2', '\xA1'}, // і ї є ў
        {'\xB4', '\xA5'}, {'\x90', '\x80'}, {'\x83', '\x81'}, {'\x9A', '\x8A'}, // ґ ђ ѓ љ
        {'\x9C', '\x8C'}, {'\x9D', '\x8D'}, {'\x9E', '\x8E'}, {'\x9F', '\x8F'}, // њ ќ ћ џ
        {'\xBC', '\xA3'}, {'\xBE', '\xBD'},                                     // ј ѕ
    };
    for (const auto &[small, capital] : pairs) {
        const std::string smallMask = std::string(1, small) + "*";
        const std::string capitalMask = std::string(1, capital) + "*";
        const std::string smallName = std::string(1, small) + "x";
        const std::string capitalName = std::string(1, capital) + "x";
        EXPECT_TRUE(WildcardMask(smallMask).matches(capitalName)) << smallMask << " ~ " << capitalName;
        EXPECT_TRUE(WildcardMask(capitalMask).matches(smallName)) << capitalMask << " ~ " << smallName;
        EXPECT_TRUE(WildcardMask(smallMask).matches(smallName)) << smallMask << " ~ " << smallName;
    }
    // Bytes that are no letters, or have no capital here, match only themselves.
    const std::pair<const char *, const char *> strangers[] = {
        {"\xB5", "\xA5"}, // µ and Ґ
        {"\xB6", "\xA6"}, // ¶ and ¦
        {"\xB9", "\xA9"}, // № and ©
        {"\xB3", "\xA3"}, // і and Ј
        {"\xB3", "I"},    // Cyrillic і and Latin I
    };
    // The first four pairs lie 0x10 apart, just as B8 and A8 do, so folding by that offset alone
    // would match them wrongly. Both directions are tried because either side may be the one that
    // gets folded.
    for (const auto &[mask, name] : strangers) {
        EXPECT_FALSE(WildcardMask(mask).matches(name)) << mask << " ~ " << name;
        EXPECT_FALSE(WildcardMask(name).matches(mask)) << name << " ~ " << mask;
    }
    // Shows that the refusals above come from the pairing, not from a byte that matches nothing.
    EXPECT_TRUE(WildcardMask("\xB5").matches("\xB5"));
}

// A path with a drive letter is upper-cased throughout, Cyrillic included, and ends in one
// backslash. Other paths keep their case and end in one slash. Outer spaces go, and a blank text
// stays empty instead of turning into the root folder.
TEST(FolderPath, NormalizeDir)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"   ", ""},
        {"Y:", "Y:\\"},
        {"z:", "Z:\\"},
        {"y:\\dir", "Y:\\DIR\\"},
        {"Y:\\Dir\\", "Y:\\DIR\\"},
        {"f:\\\xE4\xE0\xED\xED\xFB\xE5", "F:\\\xC4\xC0\xCD\xCD\xDB\xC5\\"}, // f:\данные
        {"/home/user/In", "/home/user/In/"},
        {"  /data/Out/  ", "/data/Out/"},
        {"/", "/"},
        {"relative/\xE4\xE0", "relative/\xE4\xE0/"},
    };
    for (const auto &[folder, normalized] : cases) {
        // NormalizeDir rewrites its argument in place, so it works on a copy of the const row.
        std::string text = folder;
        NormalizeDir(text);
        EXPECT_EQ(text, normalized) << '"' << folder << '"';
    }
}

// A thousand here is 1000 bytes, not 1024, and the remainder is padded to three digits, so 5 gives
// 0.005. The last row goes beyond 32 bits: 5 << 30 is 5368709120, and is widened before the shift
// for that reason.
TEST(SizeText, ThousandsWithThreeDecimals)
{
    const std::pair<std::uint64_t, std::string> cases[] = {
        {5, "0.005"},
        {1500, "1.500"},
        {12345, "12.345"},
        {2000000, "2000.000"},
        {999, "0.999"},
        {1000, "1.000"},
        {std::uint64_t(5) << 30, "5368709.120"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), text) << bytes;
}

TEST(TemporaryName, FreshEachTimeAndKnownAsOursByItsMark)
{
    const std::string first = freshTemporaryName();
    const std::string second = freshTemporaryName();
    EXPECT_NE(first, second);
    for (const std::string &name : {first, second}) {
        EXPECT_TRUE(isTemporaryName(name)) << name;
        EXPECT_TRUE(isOwnTemporaryName(name)) << name;
    }

    // The same pattern with another mark: another user's, another machine's,
    // or a user's own file named so; and an earlier version's unmarked name.
    std::string forged = first;
    // Sixth from the end is the last digit before ".part". Swapping it for 0, or for 1 if it was
    // 0, always changes the name yet keeps it a valid hex digit, so only the mark can give it
    // away.
    forged[forged.size() - 6] = forged[forged.size() - 6] == '0' ? '1' : '0';
    std::vector<std::string> others{forged, ".zolvarin-0123456789abcdef.part"};
    // Only root may take on another user's ID. seteuid leaves the saved ID alone, which lets the
    // process return to 0 afterwards; the tests that follow rely on that return.
    if (::geteuid() == 0) {
        ASSERT_EQ(::seteuid(65534), 0);
        others.push_back(freshTemporaryName());
        ASSERT_EQ(::seteuid(0), 0);
    }
    for (const std::string &name : others) {
        EXPECT_TRUE(isTemporaryName(name)) << name;
        EXPECT_FALSE(isOwnTemporaryName(name)) << name;
    }

    // Apart from a.txt, each name breaks the pattern in one place: no digits, a g among them, text
    // after the end, text before the start, or 17 digits instead of 16.
    for (const char *name : {"a.txt", ".zolvarin-.part", ".zolvarin-0123456789abcdeg.part",
                             ".zolvarin-0123456789abcdef.parts", "x.zolvarin-0123456789abcdef.part",
                             ".zolvarin-0123456789abcdef0.part"}) {
        EXPECT_FALSE(isTemporaryName(name)) << name;
        EXPECT_FALSE(isOwnTemporaryName(name)) << name;
    }
}

TEST(TemporaryName, NoNameComesTwiceOverManyNamesAndThreads)
{
    // Far more names than the random source draws at once, on two threads
    // at a time, as the copying threads take them.
    constexpr int kNamesEach = 1000;
    // Each thread appends to its own vector, so the vectors need no lock and the name source is
    // all they contend for.
    std::vector<std::string> names[2];
    std::thread other([&] {
        for (int index = 0; index < kNamesEach; ++index)
            names[1].push_back(freshTemporaryName());
    });
    for (int index = 0; index < kNamesEach; ++index)
        names[0].push_back(freshTemporaryName());
    // names[1] may be read only once its writer has ended.
    other.join();
    std::set<std::string> distinct(names[0].begin(), names[0].end());
    distinct.insert(names[1].begin(), names[1].end());
    // A set drops repeats, so 2000 entries remain only if no name came twice, within one thread or
    // across both.
    EXPECT_EQ(distinct.size(), std::size_t(2 * kNamesEach));
}

} // namespace
} // namespace zolvarin
