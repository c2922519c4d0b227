/*
 * Copies one real file along three routes between a default temporary folder and one in /dev/shm,
 * then checks the bytes, the target listing and the whole history of progress texts. Each route
 * gets a new LocalFileSystem and new ports, so its history starts empty.
 */
#include "TransferFixture.h"

#include "platform/LocalFileSystem.h"
#include "support/TempFolder.h"
#include "transfer/FileCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace zolvarin::test {
namespace {

// Real files are copied by the system where it can move their bytes itself;
// whichever way, every block shows as it would through this process.
TEST(LocalFileCopy, IsWholeWithItsProgressOnOneFileSystemAndAcrossTwo)
{
    if (!std::filesystem::is_directory("/dev/shm"))
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    const TempFolder disk;
    const TempFolder memory("/dev/shm");
    const struct
    {
        const char *route;
        const TempFolder &from;
        const TempFolder &to;
    } cases[] = {
        {"one file system", disk, disk},
        {"tmpfs to the disk's", memory, disk},
        {"the disk's to tmpfs", disk, memory},
    };
    // The pattern repeats every 251 bytes, which does not divide a power of two, so a block lost,
    // doubled or written at a wrong offset changes the content.
    std::string content(131072, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    for (const auto &[route, from, to] : cases) {
        SCOPED_TRACE(route);
        from.write("in/a.bin", content);
        to.makeFolder("out");
        LocalFileSystem files;
        TransferPorts ports(files);

        ASSERT_TRUE(CopyFileWithProgress(ports.context, from.path("in/a.bin"), to.path("out/a.bin")));

        EXPECT_EQ(to.read("out/a.bin"), content);
        EXPECT_EQ(to.entries("out"), std::vector<std::string>{"a.bin"});
        // Each step is an eighth of the 131072 bytes, 16384, and half percents round up: 12.5
        // shows as 13.
        const std::vector<std::string> shown = {
            "Copy: 0% \"a.bin\"",  "Copy: 13% \"a.bin\"", "Copy: 25% \"a.bin\"",
            "Copy: 38% \"a.bin\"", "Copy: 50% \"a.bin\"", "Copy: 63% \"a.bin\"",
            "Copy: 75% \"a.bin\"", "Copy: 88% \"a.bin\"", "Copy: 100% \"a.bin\"",
            "Copy: 100% \"a.bin\""};
        EXPECT_EQ(ports.status.infoHistory, shown);
        // The first two routes share a target folder, so the second would otherwise find a.bin
        // already there.
        std::filesystem::remove_all(to.path("out"));
    }
}

} // namespace
} // namespace zolvarin::test
