/*
 * Runs LoadChannelList and SaveChannelList against real files: ListChan.1 holds the marked names
 * and ListChan.0 the definitions. The two are matched only by position, so many cases are about
 * keeping them in step when lines are dropped, missing or too many. Each test gets its own
 * temporary folder and either writes raw bytes and loads them, or saves an in-memory list and
 * reads the bytes back. The later tests put links, a FIFO, a folder or a size limit in the way and
 * check the error text and that the old contents are still there.
 */
#include "model/ChannelListFiles.h"
#include "FolderSyncUnsupported.h"
#include "model/ChannelDef.h"
#include "model/ChannelSetupRules.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "support/MemoryChannelList.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zolvarin {
namespace {

using test::MemoryChannelList;

using Names = std::vector<std::pair<std::string, bool>>;

class ChannelListFiles : public testing::Test
{
protected:
    // Plain concatenation with no separator added, so appDir has to end in a slash.
    std::string path(const char *name) const { return appDir + name; }

    void write(const char *name, const std::string &bytes) const
    {
        // Binary mode keeps \r\n, a lone \n and 0x1A exactly as the test spells them. The stream
        // is a temporary, so the file is flushed and closed before the next statement can load it.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // Gives "" for a missing file as well as for an empty one, so a test that cares about the
    // difference has to ask pathExists too.
    std::string read(const char *name) const
    {
        std::ostringstream bytes;
        bytes << std::ifstream(path(name), std::ios::binary).rdbuf();
        return bytes.str();
    }

    // The list starts with a "stale" entry in both halves, so a load that appended to the list
    // instead of replacing it would show up in every comparison.
    MemoryChannelList loaded() const
    {
        MemoryChannelList list;
        list.names = {{"stale", true}};
        list.definitions = {"stale"};
        LoadChannelList(list, appDir);
        return list;
    }

    test::TempFolder dir;
    // Must stay below dir, because members are initialised in declaration order and this one reads
    // dir.path(). Tests that need a new folder for each round assign to it, and path(), write(),
    // read() and loaded() all follow.
    std::string appDir = dir.path() + "/";
};

TEST_F(ChannelListFiles, LoadReadsMarksNamesAndDefinitions)
{
    // The empty line is skipped and spaces before a mark are ignored. After the mark the leading
    // space of " second" stays while its trailing spaces go. A lone \n does not end a name, and
    // 0x1A ends the whole file, so the text after it never becomes a channel.
    write("ListChan.1", "[~+~]\xCA\xE0\xED\xE0\xEB 1\r\n"
                        "\r\n"
                        "   [~-~] second  \r\n"
                        "[~+~]\r\n"
                        "[~+~]lf\nin name\r\n"
                        "[~+~]cut\x1A[~+~]after ctrl-z\r\n");
    // Definitions follow other line rules than names: \r\n, \n and \r each end a line, and an
    // empty line counts. The \n\n after def2 therefore yields an empty third definition, and def5
    // needs no line end.
    write("ListChan.0", "def1\r\ndef2\n\ndef4\rdef5");
    const MemoryChannelList list = loaded();
    EXPECT_EQ(list.names, (Names{{"\xCA\xE0\xED\xE0\xEB 1", true},
                                 {" second", false},
                                 {"", true},
                                 {"lf\nin name", true},
                                 {"cut", true}}));
    EXPECT_EQ(list.definitions, (std::vector<std::string>{"def1", "def2", "", "def4", "def5"}));
}

TEST_F(ChannelListFiles, ListsArePairedByPositionAndPadded)
{
    write("ListChan.1", "[~+~]one\r\nno mark\r\n[~-~]three\r\n");
    write("ListChan.0", "A\r\nB\r\nC\r\n");
    MemoryChannelList list = loaded();
    EXPECT_EQ(list.names, (Names{{"one", true}, {"three", false}, {"???", false}}));
    EXPECT_EQ(list.definitions, (std::vector<std::string>{"A", "B", "C"}));

    // Now the shortage is on the other side: two names and one definition, so the second channel
    // gets the default definition.
    write("ListChan.0", "A\r\n");
    list = loaded();
    EXPECT_EQ(list.definitions, (std::vector<std::string>{"A", DefaultChannelDef()}));
}

TEST_F(ChannelListFiles, MissingFilesArePadded)
{
    // Having neither file is not an error; it gives an empty list, with the stale entry gone.
    EXPECT_TRUE(loaded().names.empty());
    EXPECT_TRUE(loaded().definitions.empty());

    write("ListChan.0", "X\r\nY\r\n");
    EXPECT_EQ(loaded().names, (Names{{"???", false}, {"???", false}}));

    removeFile(path("ListChan.0"));
    write("ListChan.1", "[~+~]a\r\n");
    EXPECT_EQ(loaded().definitions, (std::vector<std::string>{DefaultChannelDef()}));
}

TEST_F(ChannelListFiles, SeventyChannelsComeBackAsSixtyFourAndSixUnknown)
{
    MemoryChannelList saved;
    // Even numbers are enabled, so ch64 at index 63 comes back as true and cannot be mistaken for
    // a padded entry, which is disabled.
    for (int i = 1; i <= 70; ++i) {
        saved.names.push_back({"ch" + std::to_string(i), i % 2 == 0});
        saved.definitions.push_back("def" + std::to_string(i));
    }
    SaveChannelList(saved, appDir);
    const MemoryChannelList list = loaded();
    ASSERT_EQ(list.nameCount(), 70);
    EXPECT_EQ(list.names[63], (std::pair<std::string, bool>{"ch64", true}));
    // Only names stop at 64. All 70 definitions are read, so 70 - 64 = 6 names are missing and get
    // padded.
    for (int i = 64; i < 70; ++i)
        EXPECT_EQ(list.names[std::size_t(i)], (std::pair<std::string, bool>{"???", false}));
    EXPECT_EQ(list.definitions, saved.definitions);
}

TEST_F(ChannelListFiles, InvalidMarksUseUpTheSixtyFourButEmptyLinesDoNot)
{
    // Twenty lines, half of them empty and half only spaces, which must not count towards the 64.
    std::string names;
    for (int i = 0; i < 10; ++i)
        names += "\r\n   \r\n";
    // These 63 lines are dropped for lack of a mark but still count, so "last counted" is number
    // 64 and the line after it is number 65, which is not read.
    for (int i = 0; i < 63; ++i)
        names += "bad line\r\n";
    names += "[~+~]last counted\r\n[~+~]over the limit\r\n";
    write("ListChan.1", names);
    EXPECT_EQ(loaded().names, (Names{{"last counted", true}}));
}

TEST_F(ChannelListFiles, SaveThenLoadRestoresEveryByte)
{
    MemoryChannelList saved;
    // The spaces around the name are expected to be gone from the file, whereas those around the
    // first definition below must survive.
    saved.names = {{"  padded name  ", true}, {"\xB8\xEB\xEA\xE0", false}};
    std::string allBytes;
    // Leaves out 0, \r and \n. 0x1A stays in, because it ends the names file but is ordinary
    // content in a definition.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            allBytes.push_back(char(byte));
    }
    saved.definitions = {"  ModeChan=0;Mask= *.* ;  ", allBytes};
    SaveChannelList(saved, appDir);

    EXPECT_EQ(read("ListChan.1"), "[~+~]padded name\r\n[~-~]\xB8\xEB\xEA\xE0\r\n");
    const MemoryChannelList list = loaded();
    EXPECT_EQ(list.names, (Names{{"padded name", true}, {"\xB8\xEB\xEA\xE0", false}}));
    EXPECT_EQ(list.definitions, saved.definitions);
}

// A name or definition the typing rule lets through keeps its place and every
// channel after it; any other byte is refused before it reaches the files.
TEST_F(ChannelListFiles, EveryByteIsRefusedOrSurvivesTheFiles)
{
    for (int byte = 0; byte < 256; ++byte) {
        // The byte stands between two letters, so the trimming of names cannot remove it. If it
        // split or ended a line, "last" and "Z" would move or vanish and the comparison would
        // fail.
        const std::string text = std::string("a") + char(byte) + "b";
        if (BreaksAListLine(text))
            continue;
        SCOPED_TRACE(byte);
        MemoryChannelList saved;
        saved.names = {{"first", true}, {text, true}, {"last", false}};
        saved.definitions = {"A", text, "Z"};
        SaveChannelList(saved, appDir);
        const MemoryChannelList list = loaded();
        EXPECT_EQ(list.names, saved.names);
        EXPECT_EQ(list.definitions, saved.definitions);
    }
}

TEST_F(ChannelListFiles, EmptyListLeavesNoNamesFileAndAnEmptyDefinitionsFile)
{
    // An old names file has to exist first: the save must remove it, or the next load would bring
    // the old channel back.
    write("ListChan.1", "[~+~]old\r\n");
    SaveChannelList(MemoryChannelList(), appDir);
    EXPECT_FALSE(pathExists(path("ListChan.1")));
    EXPECT_TRUE(pathExists(path("ListChan.0")));
    EXPECT_EQ(read("ListChan.0"), "");
    EXPECT_TRUE(loaded().names.empty());
}

TEST_F(ChannelListFiles, DefinitionsFileIsPrivateToItsOwner)
{
    // Starts from an existing file that others may read, so the test shows that a save tightens
    // the mode and does not just carry the old one over. Definitions can hold passwords, as
    // FromPsw= does here.
    write("ListChan.0", "old\r\n");
    ::chmod(path("ListChan.0").c_str(), 0644);
    MemoryChannelList saved;
    saved.names = {{"a", true}};
    saved.definitions = {"FromPsw=secret;"};
    SaveChannelList(saved, appDir);
    struct stat info
    {};
    ASSERT_EQ(::stat(path("ListChan.0").c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Kept in one place and linked, as users do; under sudo the user's files
// stay the user's.
TEST_F(ChannelListFiles, LinkedFilesAreWrittenThroughTheirLinksAndKeepTheirOwner)
{
    const std::string shared = appDir + "shared/";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    // Giving a file to another user takes root, so ownership is set up and checked only then. For
    // other users the test still covers the links and the contents.
    const bool asRoot = ::geteuid() == 0;
    for (const char *name : {"ListChan.1", "ListChan.0"}) {
        std::ofstream(shared + name, std::ios::binary) << "old\r\n";
        if (asRoot) {
            ASSERT_EQ(::chown((shared + name).c_str(), 12345, 12346), 0);
        }
        // The link target is relative and resolves from the folder of the link itself, which is
        // appDir.
        ASSERT_EQ(::symlink((std::string("shared/") + name).c_str(), path(name).c_str()), 0);
    }
    MemoryChannelList saved;
    saved.names = {{"a", true}};
    saved.definitions = {"ModeChan=2;"};
    SaveChannelList(saved, appDir);

    for (const char *name : {"ListChan.1", "ListChan.0"}) {
        SCOPED_TRACE(name);
        struct stat info
        {};
        // lstat looks at the link and stat below at its target. A save that replaced the link with
        // a regular file would fail the first check.
        ASSERT_EQ(::lstat(path(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        ASSERT_EQ(::stat((shared + name).c_str(), &info), 0);
        if (asRoot) {
            EXPECT_EQ(info.st_uid, 12345u);
            EXPECT_EQ(info.st_gid, 12346u);
        }
    }
    EXPECT_EQ(read("ListChan.1"), "[~+~]a\r\n");
    EXPECT_EQ(read("ListChan.0"), "ModeChan=2;\r\n");
}

TEST_F(ChannelListFiles, AFifoInTheDefinitionsPlaceRaisesCannotOpenWithoutHanging)
{
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test run.
    ASSERT_EQ(::mkfifo(path("ListChan.0").c_str(), 0644), 0);
    MemoryChannelList list;
    try {
        LoadChannelList(list, appDir);
        ADD_FAILURE() << "the FIFO was read";
    } catch (const Error &error) {
        EXPECT_EQ(error.what(), "Cannot open file " + path("ListChan.0"));
    }
}

TEST_F(ChannelListFiles, DefinitionsThatCannotBeReadRaiseCannotOpen)
{
    // A folder in the file's place cannot be read even by root, whom permission bits would not
    // stop.
    ASSERT_EQ(::mkdir(path("ListChan.0").c_str(), 0700), 0);
    MemoryChannelList list;
    try {
        LoadChannelList(list, appDir);
        FAIL() << "no error raised";
    } catch (const Error &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + path("ListChan.0"));
    }
}

TEST_F(ChannelListFiles, NamesFileFailingPartWayRaisesIoError)
{
    // Reading this process's memory from address 0 fails after a successful open.
    ASSERT_EQ(::symlink("/proc/self/mem", path("ListChan.1").c_str()), 0);
    write("ListChan.0", "d\r\n");
    // Declared outside the try block so that its state after the exception can be checked. The
    // definitions file is valid, so an empty definitions list shows that the load stopped at the
    // names.
    MemoryChannelList list;
    try {
        LoadChannelList(list, appDir);
        FAIL() << "no error raised";
    } catch (const IoError &error) {
        EXPECT_EQ(std::string(error.what()), "I/O error " + std::to_string(error.code()));
        EXPECT_NE(error.code(), 0);
    }
    EXPECT_TRUE(list.definitions.empty()) << "the definitions are not loaded after the error";
}

TEST_F(ChannelListFiles, ANewFileThatCannotBeMadeRaisesCannotCreateForEitherFile)
{
    MemoryChannelList saved;
    saved.names = {{"a", true}};
    saved.definitions = {"d"};
    // Linked to a file whose name is as long as a name may be: the new file
    // goes beside it under a longer name, which fails even for root.
    const std::string longest(NAME_MAX, 'x');
    // Each file is blocked in turn. When it is ListChan.0, the names must still be the old ones
    // too, so a save may not put one file in place before the other is known to be writable.
    for (const char *blocked : {"ListChan.1", "ListChan.0"}) {
        SCOPED_TRACE(blocked);
        test::TempFolder fresh;
        appDir = fresh.path() + "/";
        write("ListChan.1", "[~-~]old\r\n");
        write("ListChan.0", "old\r\n");
        // The old contents move to the long name and the link leads to them, so read() still finds
        // them through the usual path.
        ASSERT_EQ(::rename(path(blocked).c_str(), path(longest.c_str()).c_str()), 0);
        ASSERT_EQ(::symlink(longest.c_str(), path(blocked).c_str()), 0);
        try {
            SaveChannelList(saved, appDir);
            FAIL() << "no error raised";
        } catch (const Error &error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file " + path(blocked));
        }
        EXPECT_EQ(read("ListChan.1"), "[~-~]old\r\n");
        EXPECT_EQ(read("ListChan.0"), "old\r\n");
        // Just the two list names and the link target: the failed save leaves no new file behind.
        EXPECT_EQ(fresh.entries(), (std::vector<std::string>{"ListChan.0", "ListChan.1", longest}));
    }
}

TEST_F(ChannelListFiles, FilesBesideTheListsThatTheSaveDidNotMakeAreLeftAlone)
{
    MemoryChannelList saved;
    saved.names = {{"a", true}};
    saved.definitions = {"FromPsw=secret;"};
    // Under names a new file of the lists has or might have, another
    // program's file, or a link to someone else's file: a save neither
    // writes through them nor removes them.
    const char *const others[] = {"ListChan.1.new", "ListChan.0.new", "ListChan.0.0123456789abcdef.new"};
    // Both calls have the same signature, so one loop covers them. A symbolic link could be
    // followed to other.txt, while a hard link shares its data directly.
    const std::pair<const char *, int (*)(const char *, const char *)> leftovers[] = {
        {"symbolic link", ::symlink},
        {"hard link", ::link},
    };
    for (const auto &[kind, makeLink] : leftovers) {
        SCOPED_TRACE(kind);
        test::TempFolder fresh;
        appDir = fresh.path() + "/";
        write("other.txt", "someone else's file");
        for (const char *other : others)
            ASSERT_EQ(makeLink(path("other.txt").c_str(), path(other).c_str()), 0);

        SaveChannelList(saved, appDir);

        EXPECT_EQ(read("other.txt"), "someone else's file");
        for (const char *other : others)
            EXPECT_EQ(read(other), "someone else's file") << other;
        EXPECT_EQ(read("ListChan.1"), "[~+~]a\r\n");
        EXPECT_EQ(read("ListChan.0"), "FromPsw=secret;\r\n");
        for (const char *file : {"ListChan.1", "ListChan.0"}) {
            struct stat info
            {};
            // lstat does not follow links, and a link count of 1 shows that the list file shares
            // its data with no other name.
            ASSERT_EQ(::lstat(path(file).c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_nlink == 1) << file;
        }
        // The 3 are other.txt and the two list files, so 3 + 3 = 6 entries in all.
        EXPECT_EQ(fresh.entries().size(), std::size(others) + 3) << "a new file of the save is left";
    }
}

TEST_F(ChannelListFiles, SaveSucceedsWhereTheFolderCannotBeSynced)
{
    MemoryChannelList saved;
    saved.names = {{"a", true}};
    saved.definitions = {"d"};
    // Has to live until the save is done, since its destructor turns folder syncing back on.
    const FolderSyncUnsupported unsupported;
    EXPECT_NO_THROW(SaveChannelList(saved, appDir));
    EXPECT_EQ(read("ListChan.1"), "[~+~]a\r\n");
    EXPECT_EQ(read("ListChan.0"), "d\r\n");
}

TEST_F(ChannelListFiles, SaveCutShortByAFullDiskKeepsBothOldFiles)
{
    MemoryChannelList old;
    old.names = {{"old", true}};
    old.definitions = {"old definition"};

    // Either file can be the one that does not fit: long names, or few short
    // names whose definitions are long.
    const std::pair<const char *, std::size_t> failing[] = {{"ListChan.1", 2000}, {"ListChan.0", 20}};
    for (const auto &[file, channels] : failing) {
        SCOPED_TRACE(file);
        // Puts the old contents back at the start of each round, before the limit is lowered.
        SaveChannelList(old, appDir);
        MemoryChannelList bigger;
        for (std::size_t i = 0; i < channels; ++i) {
            bigger.names.push_back({"channel " + std::to_string(i), true});
            bigger.definitions.push_back(std::string(500, 'x'));
        }
        // The file-size limit stands in for a disk that fills up during the write.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error code; by default the
        // signal would end the test program.
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        // Only the soft limit is lowered, because an unprivileged process could not raise the hard
        // limit again afterwards.
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            SaveChannelList(bigger, appDir);
            // Not FAIL(), which would return from the test and leave the limit and the signal
            // handler changed for the tests that follow.
            ADD_FAILURE() << "no error raised";
        } catch (const Error &error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file " + path(file));
        }
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_EQ(read("ListChan.1"), "[~+~]old\r\n");
        EXPECT_EQ(read("ListChan.0"), "old definition\r\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ListChan.0", "ListChan.1"}));
    }
}

} // namespace
} // namespace zolvarin
