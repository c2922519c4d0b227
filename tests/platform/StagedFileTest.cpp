#include "platform/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zolvarin {
namespace {

using test::TempFolder;

// Programs saving one file at the same time: each new file stays its
// writer's own until that writer renames it into place or drops it.
TEST(StagedFile, WritersOfOneFileNeverTouchEachOthersNewFile)
{
    TempFolder folder;
    folder.write("list", "old");
    const std::string path = folder.path("list");
    StagedFile first(path);
    StagedFile second(path);
    std::optional<StagedFile> dropped(path);

    ASSERT_EQ(first.write("first", 0600), 0);
    ASSERT_EQ(second.write("second", 0600), 0);
    ASSERT_EQ(dropped->write("dropped", 0600), 0);
    EXPECT_EQ(folder.entries().size(), 4u) << "three new files beside the old one";
    EXPECT_EQ(folder.read("list"), "old");

    dropped.reset();
    ASSERT_EQ(first.commit(), 0);
    EXPECT_EQ(folder.read("list"), "first");
    ASSERT_EQ(second.commit(), 0);
    EXPECT_EQ(folder.read("list"), "second");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"list"});
}

} // namespace
} // namespace zolvarin
