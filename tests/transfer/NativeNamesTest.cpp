/*
 * Runs the view, copy and move sweeps over real files whose names mix UTF-8, older single-byte
 * text and stray bytes. The fixture writes the table's files and remembers their contents under
 * the names' exact bytes. The sweeps get the From folder in Windows-1251, while the checks on disk
 * reach the same folder by its UTF-8 name. Lists, masks and progress texts are compared with the
 * shown names, and folder contents with the native ones.
 */
#include "TransferFixture.h"

#include "platform/LocalFileSystem.h"
#include "support/TempFolder.h"
#include "transfer/FolderSweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

// Names as a folder holds them, and as they are shown.
const struct
{
    const char *native;
    const char *shown;
} kNames[] = {
    {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},           // 日本
    {"\xE4\xB8\xAD\xE5\x9B\xBD.txt", "??.txt"},           // 中国: shows as 日本 does
    {"emoji\xF0\x9F\x98\x80.txt", "emoji?.txt"},          // 😀
    {"\xCE\xA9mega.txt", "?mega.txt"},                    // Ωmega
    {"\xD0\x9F\xD1\x80\xD0\xB8.txt", "\xCF\xF0\xE8.txt"}, // При in UTF-8
    {"\xCF\xF0\xE8.txt", "\xCF\xF0\xE8.txt"},             // При in an old program's bytes
    {"bad\xFF\xFE.txt", "bad\xFF\xFE.txt"},               // stray bytes, shown as "badяю.txt"
    {"ok.txt", "ok.txt"},
};

// Works on its own copy, so a recorded list keeps its order. Both sides of a comparison are sorted
// because a real folder gives its entries in no fixed order.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> allShown()
{
    std::vector<std::string> names;
    for (const auto &name : kNames)
        names.push_back(name.shown);
    return sorted(names);
}

// Every file of the folder by the bytes of its name, with its content.
std::map<std::string, std::string> contents(const std::string &folder)
{
    // Keyed by native bytes, files that look alike in a list remain separate entries here. With
    // shown names as keys, one would overwrite the other.
    std::map<std::string, std::string> files;
    for (const auto &item : fs::directory_iterator(folder)) {
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        files[item.path().filename().string()] = content.str();
    }
    return files;
}

// The table's files in a From folder whose own name is Cyrillic, given to
// the sweeps in Windows-1251 as a channel holds it.
class NativeNames : public testing::Test
{
protected:
    NativeNames()
    {
        tree.makeFolder("out");
        for (const auto &name : kNames) {
            tree.write(std::string("\xD0\xB2\xD1\x85\xD0\xBE\xD0\xB4/") + name.native,
                       std::string("content of ") + name.native);
            expected[name.native] = std::string("content of ") + name.native;
        }
    }

    // Both sweeps share one signature, so a pointer to either fits. Overwriting is off, and a file
    // already in the To folder would be passed over.
    void run(decltype(&CopyFolder) sweep, const std::string &mask = "*.*")
    {
        sweep(ports.context, false, from, to, mask, fromList, toList, fromCount, toCount, fromSize,
              toSize);
    }

    // The order of these members matters: the paths are built from the tree, and the ports hold a
    // reference to the file system, so each must come after what it uses.
    TempFolder tree;
    const std::string fromOnDisk = tree.path("\xD0\xB2\xD1\x85\xD0\xBE\xD0\xB4"); // вход
    const std::string from = tree.path() + "/\xE2\xF5\xEE\xE4"; // вход in Windows-1251
    const std::string to = tree.path("out");
    std::map<std::string, std::string> expected;
    LocalFileSystem files;
    TransferPorts ports{files};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

TEST_F(NativeNames, ViewListsEveryNameInItsShownForm)
{
    ViewFolder(ports.context, from, "*.*", fromList, fromCount, fromSize);

    EXPECT_EQ(sorted(fromList.names), allShown());
    EXPECT_EQ(fromCount.text, std::to_string(std::size(kNames)));
}

TEST_F(NativeNames, CopyAndMoveTakeEveryFileUnderItsOwnBytes)
{
    // Copy has to come first, since it leaves the From folder full for the move, which empties it.
    for (const auto sweep : {&CopyFolder, &MoveFolder}) {
        const bool move = sweep == &MoveFolder;
        SCOPED_TRACE(move ? "move" : "copy");
        fs::remove_all(to);
        fs::create_directory(to);
        // Without this the move could pass on progress texts left by the copy.
        ports.status.infoHistory.clear();

        run(sweep);

        EXPECT_EQ(contents(to), expected);
        const std::map<std::string, std::string> left =
            move ? std::map<std::string, std::string>{} : expected;
        EXPECT_EQ(contents(fromOnDisk), left);
        EXPECT_EQ(sorted(fromList.names), allShown());
        EXPECT_EQ(sorted(toList.names), allShown());
        EXPECT_EQ(toCount.text, std::to_string(std::size(kNames)));
        for (const auto &name : kNames) {
            // A move also reports its progress with the word "Copy", so one text serves both
            // rounds.
            const std::string progress = std::string("Copy: 100% \"") + name.shown + '"';
            EXPECT_NE(
                std::find(ports.status.infoHistory.begin(), ports.status.infoHistory.end(), progress),
                ports.status.infoHistory.end())
                << progress;
        }
    }
}

TEST_F(NativeNames, MaskIsMatchedAgainstTheShownName)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"??.txt", {"??.txt", "??.txt", "ok.txt"}},
        {"???.txt", {"\xCF\xF0\xE8.txt", "\xCF\xF0\xE8.txt"}}, // При: three characters either way
        {"?mega.*", {"?mega.txt"}},
        {"emoji?.txt", {"emoji?.txt"}},
        {"emoji??.txt", {}},
        {"\xEF*", {"\xCF\xF0\xE8.txt", "\xCF\xF0\xE8.txt"}}, // п*: both spellings of При
        {"*\xDF?.*", {"bad\xFF\xFE.txt"}},                   // *Я?.*: the stray bytes read as яю
        {"*.txt", allShown()},
    };
    for (const auto &[mask, names] : cases) {
        ViewFolder(ports.context, from, mask, fromList, fromCount, fromSize);
        EXPECT_EQ(sorted(fromList.names), sorted(names)) << mask;
    }

    run(&MoveFolder, "??.txt");
    std::map<std::string, std::string> moved;
    for (const char *name : {kNames[0].native, kNames[1].native, "ok.txt"})
        moved[name] = expected.at(name);
    EXPECT_EQ(contents(to), moved);
    EXPECT_EQ(contents(fromOnDisk).size(), std::size(kNames) - moved.size());
}

} // namespace
} // namespace zolvarin::test
