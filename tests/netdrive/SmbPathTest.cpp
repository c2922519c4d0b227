#include "platform/SmbPath.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

TEST(SmbPathUrls, OnlySharePathsAreAcceptedAndEveryComponentIsEncoded)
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
        // Cyrillic "Д" (0xC4 in Windows-1251) goes out as UTF-8.
        {"\\\\srv\\share\\\xC4", "", "smb://srv/share/%D0%94"},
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

} // namespace
} // namespace zolvarin
