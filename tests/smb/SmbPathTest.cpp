#include "smb/SmbPath.h"
#include "platform/NetErrorCodes.h"
#include "smb/SmbShareConnector.h"
#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>

namespace zolvarin {
namespace {

using namespace std::string_literals;

void expectUrlsOfTypedPaths()
{
    const struct
    {
        const char *remotePath;
        const char *relativePath;
        const char *url; // null when the remote path is refused
    } cases[] = {
        {R"(\\srv\share)", "", "smb://srv/share"},
        {R"(\\srv\share)", R"(\)", "smb://srv/share"},
        {R"(\\srv\share\in\sub)", R"(\A.TXT)", "smb://srv/share/in/sub/A.TXT"},
        {R"(\\10.0.0.5\d$)", R"(\DIR\a b#1?.txt)", "smb://10.0.0.5/d%24/DIR/a%20b%231%3F.txt"},
        {R"(\\my-srv_2.lan\share)", "", "smb://my-srv_2.lan/share"},
        // Cyrillic "Д" (0xC4 in Windows-1251) goes out as UTF-8.
        {"\\\\srv\\share\\\xC4", "", "smb://srv/share/%D0%94"},
        // "ёлка є": every byte of its UTF-8 form is encoded.
        {"\\\\srv\\share\\\xB8\xEB\xEA\xE0 \xBA", "",
         "smb://srv/share/%D1%91%D0%BB%D0%BA%D0%B0%20%D1%94"},
        {R"(\\srv\\share\\)", "", "smb://srv/share"},
        // "." and ".." in the remote path are resolved, never above the share.
        {R"(\\srv\share\IN\..\OUT\.)", R"(\A.TXT)", "smb://srv/share/OUT/A.TXT"},
        {R"(\\srv\share\..\other)", "", nullptr},
        {R"(\\srv)", "", nullptr},
        {R"(\\srv\)", "", nullptr},
        {R"(\srv\share)", "", nullptr},
        {R"(C:\DIR)", "", nullptr},
        // Nothing in the server part may read as credentials, a port or options.
        {R"(\\user:pw@srv\share)", "", nullptr},
        {R"(\\srv:139\share)", "", nullptr},
        {R"(\\srv?x=1\share)", "", nullptr},
        {R"(\\dom;user@srv\share)", "", nullptr},
        // A server name is ASCII: "сервер", "ёж" and "µ" in Windows-1251 are refused.
        {"\\\\\xF1\xE5\xF0\xE2\xE5\xF0\\share", "", nullptr},
        {"\\\\\xB8\xE6\\share", "", nullptr},
        {"\\\\srv\xB5\\share", "", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<SmbLocation> location = SmbLocation::parse(c.remotePath);
        if (!c.url) {
            EXPECT_FALSE(location.has_value()) << c.remotePath;
            continue;
        }
        ASSERT_TRUE(location.has_value()) << c.remotePath;
        EXPECT_EQ(location->url(c.relativePath), c.url) << c.remotePath;
    }
}

TEST(SmbPathUrls, OnlySharePathsAreAcceptedAndEveryComponentIsEncoded)
{
    expectUrlsOfTypedPaths();
}

// The program runs in the environment's locale. A Windows-1251 one is built
// from the system's locale sources into a private folder, so no locale needs
// to be installed; its character classes take Cyrillic bytes for letters.
class Windows1251Locale
{
public:
    Windows1251Locale() : m_previous(std::setlocale(LC_CTYPE, nullptr))
    {
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"),
                           QStringLiteral("CP1251"), QString::fromStdString(m_folder.path(LocaleName))});
        // The locale is read when it is set; LOCPATH is needed only for that.
        const QByteArray previousPath = qgetenv("LOCPATH");
        const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
        qputenv("LOCPATH", QByteArray::fromStdString(m_folder.path()));
        m_active = std::setlocale(LC_CTYPE, LocaleName) != nullptr;
        if (hadPath)
            qputenv("LOCPATH", previousPath);
        else
            qunsetenv("LOCPATH");
    }
    ~Windows1251Locale() { std::setlocale(LC_CTYPE, m_previous.c_str()); }
    Windows1251Locale(const Windows1251Locale &) = delete;
    Windows1251Locale &operator=(const Windows1251Locale &) = delete;

    bool active() const { return m_active; }

private:
    static constexpr const char *LocaleName = "ru_RU.CP1251";
    std::string m_previous;
    test::TempFolder m_folder;
    bool m_active = false;
};

TEST(SmbPathUrls, TheSameUnderAWindows1251Locale)
{
    const Windows1251Locale locale;
    ASSERT_TRUE(locale.active()) << "localedef cannot build ru_RU.CP1251 (Debian package locales)";
    // The C library's own test now says "letter" to с (0xF1) and Р (0xD0);
    // the rules must not listen.
    ASSERT_TRUE(std::isalnum(0xF1));
    ASSERT_TRUE(std::isalnum(0xD0));
    expectUrlsOfTypedPaths();
}

TEST(SmbPathControlCharacters, RefuseTheTypedPathInEveryPart)
{
    // The path with the character put between the two halves; both halves
    // together are a good path.
    const std::pair<std::string, std::string> places[] = {
        {R"(\\)", R"(srv\share)"}, {R"(\\srv)", R"(\share)"},    {R"(\\srv\)", "share"},
        {R"(\\srv\sh)", "are"},    {R"(\\srv\share)", R"(\in)"}, {R"(\\srv\share\)", "in"},
        {R"(\\srv\share\in)", ""}, {R"(\\s\a\b\..)", ""},        {R"(\\srv\share\in\)", R"(\sub)"},
    };
    const char controls[] = {'\0', '\x01', '\t', '\n', '\r', '\x1B', '\x1F', '\x7F'};
    for (const auto &[before, after] : places) {
        ASSERT_TRUE(SmbLocation::parse(before + after).has_value()) << before + after;
        for (const char control : controls) {
            const std::string path = before + control + after;
            EXPECT_FALSE(SmbLocation::parse(path).has_value())
                << before << " #" << int(control) << ' ' << after;
        }
    }
    // Bytes above 0x7F are Windows-1251 letters and signs, not control characters.
    EXPECT_TRUE(SmbLocation::parse("\\\\srv\\share\\\x80\xA0\xFF").has_value());
}

TEST(SmbPathControlCharacters, AreABadNetworkNameBeforeAnyConnection)
{
    // 192.0.2.1 is reserved for documentation and never answers: any attempt
    // to reach it would end in the time-out or "unreachable", not in 67.
    SmbShareConnector connector(std::chrono::milliseconds(200));
    const ShareConnection connection = connector.connect("\\\\192.0.2.1\\share\\..\0"s, "");
    EXPECT_EQ(connection.code, NetBadNetName);
    EXPECT_FALSE(connection.share);
}

TEST(SmbPathIdentity, IgnoresCaseAndSeparatorRunsButNotTheFolder)
{
    const SmbLocation lower = *SmbLocation::parse(R"(\\srv\share\in)");
    const SmbLocation upper = *SmbLocation::parse(R"(\\SRV\SHARE\IN)");
    EXPECT_EQ(lower.identity(R"(\sub)"), upper.identity(R"(\SUB\)"));
    EXPECT_EQ(lower.identity("\\\xE4"), upper.identity("\\\xC4")); // д and Д
    EXPECT_NE(lower.identity(R"(\sub)"), lower.identity(R"(\other)"));
    EXPECT_NE(lower.identity(""), SmbLocation::parse(R"(\\srv\share)")->identity(""));
    EXPECT_EQ(SmbLocation::parse(R"(\\srv\share\OUT\..\IN\.)")->identity(""), lower.identity(""));
}

TEST(SmbPathIdentity, OneForEverySpellingOfAFolder)
{
    const std::pair<const char *, const char *> spellings[] = {
        {"\\\\srv\\share\\\xB5", "\\\\SRV\\SHARE\\\xB5"},   // µ has no capital
        {"\\\\srv\\share\\\xB5x", "\\\\Srv\\sHare\\\xB5X"}, // µx and µX
        {"\\\\srv\\share\\\xB3\xBF\xBA\xA2\xB4", "\\\\srv\\share\\\xB2\xAF\xAA\xA1\xA5"}, // іїєўґ
        {"\\\\srv\\share\\\x90\x83\x9A\x9C\x9D\x9E\x9F\xBC\xBE",
         "\\\\srv\\share\\\x80\x81\x8A\x8C\x8D\x8E\x8F\xA3\xBD"}, // ђѓљњќћџјѕ
        {"\\\\srv\\share\\\xB8\xEB\xEA\xE0 \xB5", "\\\\SRV\\share\\\xA8\xCB\xCA\xC0 \xB5"}, // ёлка µ
    };
    for (const auto &[one, other] : spellings)
        EXPECT_EQ(SmbLocation::parse(one)->identity(""), SmbLocation::parse(other)->identity("")) << one;
    // Folders that only look alike stay apart.
    EXPECT_NE(SmbLocation::parse("\\\\srv\\share\\\xB5")->identity(""),
              SmbLocation::parse("\\\\srv\\share\\\xA5")->identity("")); // µ and Ґ
    EXPECT_NE(SmbLocation::parse("\\\\srv\\share\\\xB3")->identity(""),
              SmbLocation::parse("\\\\srv\\share\\I")->identity("")); // Cyrillic і and Latin I
}

TEST(ShareNames, WhatWindowsRefusesIsRefusedAndTheRestTaken)
{
    const std::string longest(255, 'n');
    // 127 characters of two UTF-16 units each (U+1F600) and one more: 255.
    std::string emoji;
    for (int i = 0; i < 127; ++i)
        emoji += "\xF0\x9F\x98\x80";
    for (const std::string &name : {std::string("a.txt"), std::string("\xD0\xBF\xD1\x80\xD0\xB8.txt"),
                                   std::string(".hidden"), std::string("CONSOLE.txt"),
                                   std::string("COM0"), std::string("LPT10.txt"), longest, emoji + "x",
                                   std::string("a b.c"), std::string("nul-not.txt")})
        EXPECT_TRUE(shareTakesName(name)) << name;
    for (const std::string &name :
         {std::string("a:b.bin"), std::string("a\\b"), std::string("a/b"), std::string("a*"),
          std::string("a?"), std::string("a\"b"), std::string("a<b"), std::string("a>b"),
          std::string("a|b"), std::string("tab\there"), std::string("ends."), std::string("ends "),
          std::string("CON"), std::string("con.txt"), std::string("Prn.tar.gz"), std::string("AUX"),
          std::string("NUL.x"), std::string("COM1"), std::string("lpt9.log"), longest + "n",
          emoji + "xy", std::string()})
        EXPECT_FALSE(shareTakesName(name)) << name;
}

} // namespace
} // namespace zolvarin
