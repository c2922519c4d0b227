#include "platform/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// A writer killed between writing its new file and renaming it leaves the
// file behind (the channel definitions hold passwords): the next writer
// under the lock takes it away, and nothing else.
TEST(StagedFile, TheNewFilesOfDeadWritersAreRemovedAndNothingElse)
{
    TempFolder folder;
    folder.write("real/list", "old");
    std::filesystem::create_symlink(folder.path("real/list"), folder.path("list"));
    const std::vector<std::string> kept{"list",
                                        "list.0123456789abcdef.new.bak",
                                        "list.0123456789abcdeg.new",
                                        "list.folder0123456789.new",
                                        "list.new",
                                        "other.0123456789abcdef.new"};
    for (const std::string &name : kept) {
        if (name != "list")
            folder.write("real/" + name, "kept");
    }
    folder.makeFolder("real/list.0123456789abcdee.new");
    folder.write("real/list.0123456789abcdef.new", "left by a killed writer");

    StagedFile::removeAbandoned(folder.path("list"));

    std::vector<std::string> expected = kept;
    expected.push_back("list.0123456789abcdee.new");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries("real"), expected);
    EXPECT_EQ(folder.read("list"), "old");
}

} // namespace
} // namespace zolvarin
