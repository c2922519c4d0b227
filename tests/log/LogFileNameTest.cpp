/*
 * Runs typed log names through LogFileName against one fixed program folder and compares the
 * resulting paths.
 */
#include "log/LogFileName.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

TEST(LogFileNameTest, TrimsDefaultsAndPlacesBareNamesInTheProgramFolder)
{
    const std::string appDir = "/opt/zolvarin/";
    // A slash, backslash or colon in the typed name keeps it as it stands, so "C:a.txt" gets no
    // folder. An empty or blank name falls back to the default file.
    const struct
    {
        std::string typed;
        std::string expected;
    } cases[] = {
        {"", "/opt/zolvarin/ooo1.txt"},
        {"    ", "/opt/zolvarin/ooo1.txt"},
        {"log.txt", "/opt/zolvarin/log.txt"},
        {"  log.txt  ", "/opt/zolvarin/log.txt"},
        {"/var/log/a.txt", "/var/log/a.txt"},
        {"D:\\logs\\a.txt", "D:\\logs\\a.txt"},
        {"logs\\a.txt", "logs\\a.txt"},
        {"logs/a.txt", "logs/a.txt"},
        {"C:a.txt", "C:a.txt"},
        {"\t", "/opt/zolvarin/\t"}, // only the space character is cut
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogFileName(c.typed, appDir), c.expected) << '"' << c.typed << '"';
}

} // namespace
} // namespace zolvarin::test
