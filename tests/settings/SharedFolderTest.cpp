/*
 * Checks how several running programs share one folder of settings and channel lists without
 * losing each other's work. Each FolderProgram holds its own copy in memory, and two of them on
 * the same path stand for two programs that meet only through the files. A test loads, changes
 * memory or disk, then saves or catches up, and compares both the memory and the exact file bytes.
 * Loading comes first, since it gives the state that later changes are measured against. The last
 * test covers the lock that lets one program at a time scan a folder.
 */
#include "settings/SharedFolder.h"
#include "FolderProgram.h"
#include "platform/Encoding.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

using Names = std::vector<std::pair<std::string, bool>>;

// The folder is made anew for each test, as gtest builds a fixture object per test, so no lock
// file or list is carried over from one test to the next.
class SharedFolderTest : public testing::Test
{
protected:
    SharedFolderTest()
    {
        // The two list files are matched by position: line n of ListChan.1 holds a mark and a
        // name, line n of ListChan.0 that channel's definition. So a goes with A and b with B, and
        // a test that rewrites one file has to keep the other in step.
        files.write("ListChan.1", "[~+~]a\r\n[~+~]b\r\n");
        files.write("ListChan.0", "A\r\nB\r\n");
        files.write("Zolvarin.ini", "[TimeCycle]\r\nValueTime=5\r\n");
    }

    std::string appDir() const { return files.path() + "/"; }

    // The scanner clears b's mark (a failed channel) while the editor adds a
    // channel; whatever the order of their saves, both changes are kept.
    static void addChannel(FolderProgram &program)
    {
        // Both calls are needed, in either order: they append to parallel lists, and a name
        // without its definition would leave the lists with different lengths.
        program.channels.addName("new", true);
        program.channels.addDefinition("N");
    }

    TempFolder files;
};

TEST_F(SharedFolderTest, NoSaveLosesTheOtherProgramsChange)
{
    const struct
    {
        const char *order;
        bool scannerSavesFirst;
    } orders[] = {{"the editor saves first", false}, {"the scanner saves first", true}};
    for (const auto &o : orders) {
        SCOPED_TRACE(o.order);
        // The fixture fills the folder once per test, not per round; without this the second round
        // would start from the three channels the first one saved.
        files.write("ListChan.1", "[~+~]a\r\n[~+~]b\r\n");
        files.write("ListChan.0", "A\r\nB\r\n");
        FolderProgram scanner(appDir());
        FolderProgram editor(appDir());
        scanner.folder.loadChannelList();
        // Both programs load before either one saves, so the second to save holds an outdated
        // list. With the editor first, the files already contain new when the scanner, which knows
        // only a and b, writes its cleared mark.
        editor.folder.loadChannelList();

        scanner.channels.setChecked(1, false);
        addChannel(editor);
        FolderProgram &first = o.scannerSavesFirst ? scanner : editor;
        FolderProgram &second = o.scannerSavesFirst ? editor : scanner;
        first.folder.saveChannelList();
        second.folder.saveChannelList();

        EXPECT_EQ(files.read("ListChan.1"), "[~+~]a\r\n[~-~]b\r\n[~+~]new\r\n");
        EXPECT_EQ(files.read("ListChan.0"), "A\r\nB\r\nN\r\n");
        EXPECT_EQ(second.channels.names, (Names{{"a", true}, {"b", false}, {"new", true}}))
            << "the program that saved last shows what it saved";
    }
}

TEST_F(SharedFolderTest, ACatchUpTakesInTheFilesAndKeepsWhatIsNotSavedYet)
{
    FolderProgram scanner(appDir());
    scanner.folder.loadSettings();
    scanner.folder.loadChannelList();
    scanner.channels.setChecked(1, false);
    EXPECT_TRUE(scanner.folder.hasUnsavedChannelChanges());

    FolderProgram editor(appDir());
    editor.folder.loadChannelList();
    addChannel(editor);
    editor.folder.saveChannelList();

    scanner.folder.catchUp();
    EXPECT_EQ(scanner.channels.names, (Names{{"a", true}, {"b", false}, {"new", true}}));
    // N has to arrive at the same index as new, here 2, or the channel would be paired with
    // another one's definition.
    EXPECT_EQ(scanner.channels.definitions, (std::vector<std::string>{"A", "B", "N"}));
    EXPECT_TRUE(scanner.folder.hasUnsavedChannelChanges()) << "b's mark is not in the files yet";
    scanner.folder.saveChannelList();
    EXPECT_FALSE(scanner.folder.hasUnsavedChannelChanges());
    EXPECT_EQ(files.read("ListChan.1"), "[~+~]a\r\n[~-~]b\r\n[~+~]new\r\n");
}

TEST_F(SharedFolderTest, ACatchUpReadsOnlyFilesThatChangedUnlessAReloadIsAsked)
{
    FolderProgram scanner(appDir());
    scanner.folder.loadSettings();
    scanner.folder.loadChannelList();
    ASSERT_EQ(scanner.settings.period, "5");

    // Nothing changed on disk: what the program holds stays.
    scanner.settings.period = "9";
    // These lines go straight into the lists and touch no file, so a count of 3 afterwards shows
    // that the catch-up did not replace the list with the two channels on disk.
    scanner.channels.names.push_back({"only here", true});
    scanner.channels.definitions.push_back("X");
    scanner.folder.catchUp();
    EXPECT_EQ(scanner.settings.period, "9");
    EXPECT_EQ(scanner.channels.nameCount(), 3);

    // A reload reads everything; a list change of its own is still kept.
    scanner.folder.reloadAtNextCatchUp();
    scanner.folder.catchUp();
    // Settings and channels differ here: the unsaved period 9 gives way to the file's 5, while the
    // unsaved third channel survives the reload.
    EXPECT_EQ(scanner.settings.period, "5");
    EXPECT_EQ(scanner.channels.nameCount(), 3);

    files.write("Zolvarin.ini", "[TimeCycle]\r\nValueTime=7\r\nTypeTime=1\r\n");
    scanner.folder.catchUp();
    EXPECT_EQ(scanner.settings.period, "7");
    EXPECT_EQ(scanner.settings.unit, 1);
}

TEST_F(SharedFolderTest, ASettingsFileThatCannotBeReadNeverResetsTheSettingsInUse)
{
    files.write("Zolvarin.ini", "[TimeCycle]\r\nValueTime=7\r\nTypeTime=1\r\n");
    FolderProgram scanner(appDir());
    scanner.folder.loadSettings();
    ASSERT_EQ(scanner.settings.period, "7");
    const std::string settingsFile = files.path("Zolvarin.ini");

    // Something that cannot be read in its place, as a read that failed.
    std::filesystem::remove(settingsFile);
    // A folder of that name exists but cannot be read as a file, even by root, whom permission
    // bits would not stop. That sets it apart from a missing file, which counts as empty.
    files.makeFolder("Zolvarin.ini");
    scanner.folder.catchUp();
    // The second look meets the same failure again; the values must outlast repeated failures, not
    // just the first.
    scanner.folder.catchUp();
    EXPECT_EQ(scanner.settings.period, "7");
    EXPECT_EQ(scanner.settings.unit, 1);

    // Read at the next look once it can be.
    std::filesystem::remove(settingsFile);
    files.write("Zolvarin.ini", "[TimeCycle]\r\nValueTime=3\r\n");
    scanner.folder.catchUp();
    EXPECT_EQ(scanner.settings.period, "3");
    // The new file has no TypeTime line, so the unit falls back to 0 and does not keep the 1 read
    // earlier.
    EXPECT_EQ(scanner.settings.unit, 0);

    // A removed file is read as empty: every setting gets its default.
    std::filesystem::remove(settingsFile);
    scanner.folder.catchUp();
    EXPECT_EQ(scanner.settings.period, "1");
}

TEST_F(SharedFolderTest, ListFilesRemovedOnDiskDropNoChannel)
{
    // Each round removes one of the pair, leaving names without definitions or definitions without
    // names.
    for (const auto *removed : {"ListChan.1", "ListChan.0"}) {
        SCOPED_TRACE(removed);
        files.write("ListChan.1", "[~+~]a\r\n[~+~]b\r\n");
        files.write("ListChan.0", "A\r\nB\r\n");
        FolderProgram scanner(appDir());
        scanner.folder.loadChannelList();
        std::remove(files.path(removed).c_str());

        scanner.folder.catchUp();
        EXPECT_EQ(scanner.channels.names, (Names{{"a", true}, {"b", true}}));
        // A change of its own precedes the save, which then has to write both files in full: the
        // removed one returns with its two lines, and a carries the cleared mark.
        scanner.channels.setChecked(0, false);
        scanner.folder.saveChannelList();
        EXPECT_EQ(files.read("ListChan.1"), "[~-~]a\r\n[~+~]b\r\n");
        EXPECT_EQ(files.read("ListChan.0"), "A\r\nB\r\n");
    }
}

TEST_F(SharedFolderTest, ASaveTakesAwayTheHalfSavesOfKilledPrograms)
{
    // One leftover for each list file, with differing hexadecimal parts, so the clean-up cannot
    // depend on a name this program made itself.
    files.write("ListChan.0.0123456789abcdef.new", "A\r\nB\r\npassword of a killed save\r\n");
    files.write("ListChan.1.fedcba9876543210.new", "[~+~]a\r\n");
    FolderProgram program(appDir());
    program.folder.loadChannelList();

    program.folder.saveChannelList();

    // ListChan.lock is new here: the save creates it and leaves it in place, while both .new files
    // are gone.
    EXPECT_EQ(files.entries(),
              (std::vector<std::string>{"ListChan.0", "ListChan.1", "ListChan.lock", "Zolvarin.ini"}));
    EXPECT_EQ(files.read("ListChan.0"), "A\r\nB\r\n");
}

// Reading leaves the folder as it was: no lock file is made for it, and
// where none can be opened, as in a folder this program may only read, the
// channels are read all the same.
TEST_F(SharedFolderTest, ListsAreReadWithoutMakingALockFile)
{
    const struct
    {
        const char *name;
        void (*prepare)(const TempFolder &files);
    } cases[] = {
        {"no program saved yet", [](const TempFolder &) {}},
        {"read-only folder",
         [](const TempFolder &files) { ASSERT_EQ(::chmod(files.path().c_str(), 0555), 0); }},
        {"lock file name taken by a link to nowhere",
         [](const TempFolder &files) {
             // The link's target lies in a folder that does not exist, so opening the lock file
             // through it fails even when creation is allowed.
             ASSERT_EQ(::symlink("missing/ListChan.lock", files.path("ListChan.lock").c_str()), 0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's folder of the same name, so each case has its own and a read-only
        // mode or a link does not reach the next one.
        const TempFolder files;
        files.write("ListChan.1", "[~+~]a\r\n[~-~]b\r\n");
        files.write("ListChan.0", "A\r\nB\r\n");
        c.prepare(files);
        // Taken after prepare, so that the link made by the third case counts as part of the
        // folder's starting state.
        const std::vector<std::string> before = files.entries();
        FolderProgram program(files.path() + "/");
        program.folder.loadChannelList();
        EXPECT_EQ(program.channels.names, (Names{{"a", true}, {"b", false}}));
        EXPECT_EQ(program.channels.definitions, (std::vector<std::string>{"A", "B"}));
        program.folder.reloadAtNextCatchUp();
        program.folder.catchUp();
        EXPECT_EQ(program.channels.names, (Names{{"a", true}, {"b", false}}));
        EXPECT_EQ(files.entries(), before);
    }
}

TEST_F(SharedFolderTest, OneScannerPerFolderAndTheRefusalNamesTheOther)
{
    FolderProgram first(appDir());
    FolderProgram second(appDir());
    // An empty result means the lock was taken; otherwise the string is the refusal to show.
    EXPECT_EQ(first.folder.takeScanLock(), std::nullopt);
    const std::optional<std::string> refusal = second.folder.takeScanLock();
    ASSERT_TRUE(refusal.has_value());
    // Both programs live in this test process, so the holder's PID is our own. The lock must
    // therefore also hold between two owners within one process, which classic fcntl record locks
    // do not provide.
    EXPECT_EQ(*refusal, cp1251Text(u"Каналы папки ") + files.path()
                            + cp1251Text(u" уже сканирует другая программа Zolvarin (PID ")
                            + std::to_string(::getpid()) + cp1251Text(u"). Сначала остановите её."));

    first.folder.releaseScanLock();
    EXPECT_EQ(second.folder.takeScanLock(), std::nullopt);
    // The roles are now swapped: having held the lock before gives the first program no claim to
    // it.
    EXPECT_TRUE(first.folder.takeScanLock().has_value());
}

} // namespace
} // namespace zolvarin::test
