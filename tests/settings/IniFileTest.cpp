/*
 * Tests the INI functions that read and write single values in a settings file, working on real
 * files in a temporary folder. The reading tests write a file and ask for one key, covering the
 * parsing rules, number forms and defaults. The writing tests compare the whole file afterwards,
 * since a write may touch no line but its own. The rest cover writes that must be refused with an
 * Error and leave the file as it was, and rewrites that must keep the file's mode, owner and link.
 */
#include "settings/IniFile.h"
#include "platform/Error.h"
#include "settings/IniText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public testing::Test
{
protected:
    std::string file() const { return folder.path("Zolvarin.ini"); }

    // The framework builds a new fixture object for each test, so no test sees another's files.
    TempFolder folder;
};

TEST_F(IniFileTest, ReadsTextByTheProfileRules)
{
    const std::string longValue(3000, 'a');
    // With its two quotes this value is two characters over the limit. It comes back whole only if
    // the quotes are taken off before the length is checked.
    const std::string longest(MaxIniValueLength, 'q');
    const struct
    {
        const char *name;
        std::optional<std::string> content; // none: no file at all
        std::string expected;
    } cases[] = {
        {"plain", "[ANY]\r\nNameProt=log.txt\r\n", "log.txt"},
        {"names in another case", "[any]\r\nnameprot=log.txt\r\n", "log.txt"},
        {"spaces around key and value", "[ANY]\r\n  NameProt \t=   log.txt  \r\n", "log.txt"},
        {"spaces inside the brackets", "[ ANY ]\r\nNameProt=log.txt\r\n", "log.txt"},
        {"double quotes", "[ANY]\r\nNameProt=\"  my log.txt \"\r\n", "my log.txt"},
        {"single quotes", "[ANY]\r\nNameProt='a=b'\r\n", "a=b"},
        {"one quote is kept", "[ANY]\r\nNameProt=\"a.txt\r\n", "\"a.txt"},
        {"quotes that differ are kept", "[ANY]\r\nNameProt=\"a.txt'\r\n", "\"a.txt'"},
        {"first key wins", "[ANY]\r\nNameProt=first\r\nNAMEPROT=second\r\n", "first"},
        {"first section wins", "[ANY]\r\nNameProt=first\r\n[Any]\r\nNameProt=second\r\n", "first"},
        {"a later section of the name is not read", "[ANY]\r\nA=1\r\n[any]\r\nNameProt=second\r\n", ""},
        {"key of another section", "[TimeCycle]\r\nNameProt=x\r\n[ANY]\r\n", ""},
        {"key before any section", "NameProt=x\r\n[ANY]\r\n", ""},
        {"comments and junk passed over",
         "; note\r\n[ANY]\r\n;NameProt=commented\r\njunk line\r\n=nokey\r\nNameProt=real\r\n", "real"},
        {"line feeds alone", "[ANY]\nNameProt=lf\n", "lf"},
        {"last line without its end", "[ANY]\r\nNameProt=end", "end"},
        {"empty value", "[ANY]\r\nNameProt=\r\n", ""},
        {"no file", std::nullopt, ""},
        {"Windows-1251 bytes", "[ANY]\r\nNameProt=\xCB\xEE\xE3.txt\r\n", "\xCB\xEE\xE3.txt"},
        {"long value is cut", "[ANY]\r\nNameProt=" + longValue + "\r\n",
         longValue.substr(0, MaxIniValueLength)},
        {"quotes come off before the cut", "[ANY]\r\nNameProt=\"" + longest + "\"\r\n", longest},
        {"a byte-order mark before the first section", "\xEF\xBB\xBF[ANY]\r\nNameProt=bom\r\n", "bom"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row before left its file here; without this the row for no file would read that one.
        // Removing a missing file is no error.
        fs::remove(file());
        if (c.content)
            folder.write("Zolvarin.ini", *c.content);
        EXPECT_EQ(ReadIniStr(file(), "ANY", "NameProt"), c.expected);
    }
}

// Hexadecimal may be written with $, x or 0x in either case, after an optional sign: -$10 is -16.
// It is taken as 32 bits, so $FFFFFFFF wraps to -1 while $100000000 needs a 33rd bit and gives the
// default. Decimal does not wrap: 2147483648 is one past INT_MAX and gives the default too.
TEST_F(IniFileTest, ReadsIntegersAndBooleansOrTheirDefaults)
{
    const struct
    {
        const char *text;
        int integer; // -1 is the default
        // Any stored number but 0 is true. A stored -1 and an unreadable text give the same
        // integer, but only the stored one is true: compare $FFFFFFFF with yes.
        bool boolean;
    } cases[] = {
        {"5", 5, true},
        {"0", 0, false},
        {"-3", -3, true},
        {"+7", 7, true},
        {"  12  ", 12, true},
        {"\"12\"", 12, true},
        {"2", 2, true},
        {"$1F", 31, true},
        {"x1f", 31, true},
        {"X10", 16, true},
        {"0x1", 1, true},
        {"0XfF", 255, true},
        {"-$10", -16, true},
        {"$FFFFFFFF", -1, true},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"2147483648", -1, false},
        {"-2147483649", -1, false},
        {"$100000000", -1, false},
        {"yes", -1, false},
        {"1.5", -1, false},
        {"1 2", -1, false},
        {"0x", -1, false},
        {"$G", -1, false},
        {"", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        folder.write("Zolvarin.ini", std::string("[ANY]\r\nValue=") + c.text + "\r\n");
        EXPECT_EQ(ReadIniInt(file(), "ANY", "Value"), c.integer);
        EXPECT_EQ(ReadIniBool(file(), "ANY", "Value"), c.boolean);
    }
    // The file of the last row is still there with its [ANY] section, so this is a missing key,
    // not a missing file.
    EXPECT_EQ(ReadIniInt(file(), "ANY", "Missing"), -1);
    EXPECT_FALSE(ReadIniBool(file(), "ANY", "Missing"));
}

// A replaced line is rewritten whole: "  autostart = 0 ; old" becomes "AutoStart=1", losing its
// indent, its tail and its spelling of the key. A new key goes after the last line of its section
// that is not blank, so the blank line before the next section stays where it was. A new section
// is set off by a blank line.
TEST_F(IniFileTest, WriteChangesItsOwnLineAndKeepsEveryOtherByte)
{
    const struct
    {
        const char *name;
        std::optional<std::string> before; // none: no file yet
        const char *section;
        std::string value;
        // Compared byte for byte, line ends included. A new key after an unfinished last line
        // first ends that line and is then left unfinished itself, whereas a new section always
        // ends with CR LF.
        std::string after;
    } cases[] = {
        {"new file", std::nullopt, "ANY", "1", "[ANY]\r\nAutoStart=1\r\n"},
        {"empty file", "", "ANY", "1", "[ANY]\r\nAutoStart=1\r\n"},
        {"value replaced, the rest kept",
         "; \xCA\xE0\xED\xE0\xEB by hand\r\n[ANY]\r\n  autostart = 0 ; old\r\nQBefore=1\n\r\njunk\r\n"
         "[TimeCycle]\r\nValueTime=5",
         "ANY", "1",
         "; \xCA\xE0\xED\xE0\xEB by hand\r\n[ANY]\r\nAutoStart=1\r\nQBefore=1\n\r\njunk\r\n"
         "[TimeCycle]\r\nValueTime=5"},
        {"spaces cut from the value", "[ANY]\r\n", "ANY", "  my log.txt  ",
         "[ANY]\r\nAutoStart=my log.txt\r\n"},
        {"new key at the end of its section", "[ANY]\r\nQBefore=1\r\n\r\n[TimeCycle]\r\nTypeTime=0\r\n",
         "ANY", "1", "[ANY]\r\nQBefore=1\r\nAutoStart=1\r\n\r\n[TimeCycle]\r\nTypeTime=0\r\n"},
        {"new key after a comment that ends the section", "[ANY]\r\nQBefore=1\r\n; tail\r\n", "ANY", "0",
         "[ANY]\r\nQBefore=1\r\n; tail\r\nAutoStart=0\r\n"},
        {"new key after a last line without its end", "[ANY]\r\nQBefore=1", "ANY", "0",
         "[ANY]\r\nQBefore=1\r\nAutoStart=0"},
        {"new section at the end", "[ANY]\r\nQBefore=1\r\n", "TimeCycle", "0",
         "[ANY]\r\nQBefore=1\r\n\r\n[TimeCycle]\r\nAutoStart=0\r\n"},
        {"new section after a last line without its end", "[ANY]\r\nQBefore=1", "TimeCycle", "0",
         "[ANY]\r\nQBefore=1\r\n\r\n[TimeCycle]\r\nAutoStart=0\r\n"},
        // A CR alone ends the last line too: what is added starts a line of its own.
        {"new key after a last line ended by a CR alone", "[ANY]\r\nQBefore=1\r", "ANY", "0",
         "[ANY]\r\nQBefore=1\r\nAutoStart=0"},
        {"new section after a last line ended by a CR alone", "[ANY]\r\nQBefore=1\r", "TimeCycle", "0",
         "[ANY]\r\nQBefore=1\r\n\r\n[TimeCycle]\r\nAutoStart=0\r\n"},
        {"first of two sections", "[ANY]\r\nA=1\r\n[ANY]\r\nAutoStart=0\r\n", "ANY", "1",
         "[ANY]\r\nA=1\r\nAutoStart=1\r\n[ANY]\r\nAutoStart=0\r\n"},
        {"first of two keys", "[ANY]\r\nAutoStart=0\r\nAutoStart=0\r\n", "ANY", "1",
         "[ANY]\r\nAutoStart=1\r\nAutoStart=0\r\n"},
        {"names in another case", "[any]\r\nautostart=0\r\n", "ANY", "1", "[any]\r\nAutoStart=1\r\n"},
        {"a byte-order mark is passed over and kept", "\xEF\xBB\xBF[ANY]\r\nAutoStart=0\r\n", "ANY", "1",
         "\xEF\xBB\xBF[ANY]\r\nAutoStart=1\r\n"},
        {"a new key under a first section behind a byte-order mark",
         "\xEF\xBB\xBF[ANY]\r\nQBefore=1\r\n", "ANY", "1",
         "\xEF\xBB\xBF[ANY]\r\nQBefore=1\r\nAutoStart=1\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for the row that starts with no file, as in the reading test.
        fs::remove(file());
        if (c.before)
            folder.write("Zolvarin.ini", *c.before);
        WriteIniStr(file(), c.section, "AutoStart", c.value);
        EXPECT_EQ(folder.read("Zolvarin.ini"), c.after);
        // The settings file must be alone in the folder afterwards: a write may leave no helper
        // file behind.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"Zolvarin.ini"});
    }
}

TEST_F(IniFileTest, IntegersAndBooleansAreWrittenInTheirForms)
{
    // The first write makes the file and its section, the second adds to that section, and the
    // third opens a new one.
    WriteIniBool(file(), "ANY", "On", true);
    WriteIniBool(file(), "ANY", "Off", false);
    WriteIniInt(file(), "TimeCycle", "ValueTime", -75);
    EXPECT_EQ(folder.read("Zolvarin.ini"),
              "[ANY]\r\nOn=1\r\nOff=0\r\n\r\n[TimeCycle]\r\nValueTime=-75\r\n");
    EXPECT_EQ(ReadIniInt(file(), "TimeCycle", "ValueTime"), -75);
}

TEST_F(IniFileTest, ARewriteKeepsTheFilesPermissions)
{
    folder.write("Zolvarin.ini", "[ANY]\r\nAutoStart=0\r\n");
    // Mode 0600 is narrower than the 0644 a new file gets under the common umask 022, so a rewrite
    // that lost the old mode would show.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    WriteIniBool(file(), "ANY", "AutoStart", true);
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(folder.read("Zolvarin.ini"), "[ANY]\r\nAutoStart=1\r\n");
}

// Refused also when running as root, which could write it all the same.
TEST_F(IniFileTest, AFileOrFolderWithoutWritePermissionIsRefused)
{
    const std::string before = "[ANY]\r\nAutoStart=0\r\n";
    const std::string expected = "Unable to write to " + file();
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Execute permission on a folder lets the files in it be reached by name, so only adding,
    // removing or renaming entries is barred.
    const fs::perms readOnlyFolder = readOnly | fs::perms::owner_exec;
    const struct
    {
        const char *name;
        bool fileExists;
        fs::perms filePerms;
        fs::perms folderPerms;
    } cases[] = {
        {"read-only file", true, readOnly, fs::perms::owner_all},
        {"read-only folder", true, fs::perms::owner_read | fs::perms::owner_write, readOnlyFolder},
        {"no file in a read-only folder", false, fs::perms::none, readOnlyFolder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have left the folder read-only, and then the file in it could not be
        // removed.
        fs::permissions(folder.path(), fs::perms::owner_all);
        fs::remove(file());
        if (c.fileExists) {
            // The content goes in first, while the file can still be written; its mode is narrowed
            // after that.
            folder.write("Zolvarin.ini", before);
            fs::permissions(file(), c.filePerms);
        }
        // Last of the preparations, since no file could be made in the folder once it is
        // read-only.
        fs::permissions(folder.path(), c.folderPerms);
        try {
            // In the second row the file itself is writable and the write is still refused because
            // of its folder.
            WriteIniBool(file(), "ANY", "AutoStart", true);
            // This records a failure without leaving the test, so the checks on the files still
            // run.
            ADD_FAILURE() << "the write went through";
        } catch (const Error &error) {
            EXPECT_EQ(error.what(), expected);
        }
        EXPECT_EQ(folder.exists("Zolvarin.ini"), c.fileExists);
        if (c.fileExists) {
            EXPECT_EQ(folder.read("Zolvarin.ini"), before);
        }
        // Catches a helper file left behind by a write that was given up halfway.
        EXPECT_EQ(folder.entries().size(), c.fileExists ? 1u : 0u) << "no new file is left";
    }
}

TEST_F(IniFileTest, AFolderOrAFifoInTheFilesPlaceIsRefusedAndReadsAsDefaults)
{
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        // The first round leaves a folder here, and it has to go before the FIFO can take its
        // name.
        fs::remove_all(file());
        if (fifo)
            ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
        else
            folder.makeFolder("Zolvarin.ini");
        // A FIFO with no writer would block the read for ever.
        EXPECT_EQ(ReadIniInt(file(), "TimeCycle", "TypeTime"), -1);
        // Reading through an IniFileText object has to cope with the same obstacles as the
        // single-value functions.
        EXPECT_EQ(IniFileText(file()).readStr("ANY", "NameProt"), "");
        // Refused by an Error, not by waiting: opening a FIFO for writing can block as well when
        // nobody reads it.
        EXPECT_THROW(WriteIniInt(file(), "TimeCycle", "TypeTime", 1), Error);
    }
}

TEST_F(IniFileTest, AValueWithALineBreakIsRefusedAndTheFileKept)
{
    const std::string before = "[ANY]\r\nNameProt=old.txt\r\n";
    // Written as it stands, the first value would put a second line, TypeTime=1, into the file. A
    // CR alone ends a line too, so it is refused both inside a value and at its end, where spaces
    // would simply be cut.
    for (const char *value : {"/path/log.txt\nTypeTime=1", "log.txt\r", "a\rb"}) {
        SCOPED_TRACE(value);
        folder.write("Zolvarin.ini", before);
        try {
            WriteIniStr(file(), "ANY", "NameProt", value);
            ADD_FAILURE() << "the value was written";
        } catch (const Error &error) {
            // The message must name the key, so that the user can tell which setting was refused.
            EXPECT_NE(std::string(error.what()).find("NameProt"), std::string::npos) << error.what();
        }
        EXPECT_EQ(folder.read("Zolvarin.ini"), before);
    }
}

// Users keep one settings file and link it; a start with sudo must leave it
// theirs.
TEST_F(IniFileTest, ALinkedFileIsWrittenThroughTheLinkWithItsOwnerAndMode)
{
    // The target lies in a folder of its own, so a helper file left beside the target can be told
    // from one left beside the link.
    folder.write("shared/settings.ini", "[ANY]\r\nAutoStart=0\r\n");
    const std::string target = folder.path("shared/settings.ini");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // Root can give the file to another user, as a user's own file seen by sudo.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // These ids are not root's, so a new file made by root in place of the old one would show
        // as owned by 0.
        ASSERT_EQ(::chown(target.c_str(), 12345, 12346), 0);
    }
    // A relative link is resolved from the folder that holds it, here the root of the temporary
    // folder.
    fs::create_symlink("shared/settings.ini", file());

    WriteIniBool(file(), "ANY", "AutoStart", true);

    // Renaming a new file over the link's name would have put a plain file in its place and left
    // the target with the old value.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(folder.read("shared/settings.ini"), "[ANY]\r\nAutoStart=1\r\n");
    struct stat info
    {};
    // The target is asked for directly, so these are its own mode and owner.
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (asRoot) {
        EXPECT_EQ(info.st_uid, 12345u);
        EXPECT_EQ(info.st_gid, 12346u);
    }
    EXPECT_EQ(folder.entries("shared"), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"Zolvarin.ini", "shared"}));
}

} // namespace
} // namespace zolvarin::test
