#include "platform/SmbPath.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

struct UrlCase
{
    const char *remotePath;
    const char *relativePath;
    const char *url; // null when the remote path is refused
};

class SmbPathUrls : public testing::TestWithParam<UrlCase>
{
};

TEST_P(SmbPathUrls, ParsesOnlySharePathsAndEncodesEveryComponent)
{
    const UrlCase &c = GetParam();
    const std::optional<SmbLocation> location = SmbLocation::parse(c.remotePath);
    if (!c.url) {
        EXPECT_FALSE(location.has_value()) << c.remotePath;
        return;
    }
    ASSERT_TRUE(location.has_value()) << c.remotePath;
    EXPECT_EQ(location->url(c.relativePath), c.url);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmbPathUrls,
    testing::Values(
        UrlCase{R"(\\srv\share)", "", "smb://srv/share"},
        UrlCase{R"(\\srv\share)", R"(\)", "smb://srv/share"},
        UrlCase{R"(\\srv\share\in\sub)", R"(\A.TXT)", "smb://srv/share/in/sub/A.TXT"},
        UrlCase{R"(\\10.0.0.5\d$)", R"(\DIR\a b#1?.txt)", "smb://10.0.0.5/d%24/DIR/a%20b%231%3F.txt"},
        // Cyrillic "Д" (0xC4 in Windows-1251) goes out as UTF-8.
        UrlCase{"\\\\srv\\share\\\xC4", "", "smb://srv/share/%D0%94"},
        UrlCase{R"(\\srv\\share\\)", "", "smb://srv/share"},
        UrlCase{R"(\\srv)", "", nullptr},
        UrlCase{R"(\\srv\)", "", nullptr},
        UrlCase{R"(\srv\share)", "", nullptr},
        UrlCase{R"(C:\DIR)", "", nullptr},
        // Nothing in the server part may read as credentials, a port or options.
        UrlCase{R"(\\user:pw@srv\share)", "", nullptr},
        UrlCase{R"(\\srv:139\share)", "", nullptr},
        UrlCase{R"(\\srv?x=1\share)", "", nullptr},
        UrlCase{R"(\\dom;user@srv\share)", "", nullptr}));

TEST(SmbPathIdentity, IgnoresCaseAndSeparatorRunsButNotTheFolder)
{
    const SmbLocation lower = *SmbLocation::parse(R"(\\srv\share\in)");
    const SmbLocation upper = *SmbLocation::parse(R"(\\SRV\SHARE\IN)");
    EXPECT_EQ(lower.identity(R"(\sub)"), upper.identity(R"(\SUB\)"));
    EXPECT_EQ(lower.identity("\\\xE4"), upper.identity("\\\xC4")); // д and Д
    EXPECT_NE(lower.identity(R"(\sub)"), lower.identity(R"(\other)"));
    EXPECT_NE(lower.identity(""), SmbLocation::parse(R"(\\srv\share)")->identity(""));
}

} // namespace
} // namespace zolvarin
