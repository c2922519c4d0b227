/*
 * Checks how ChooseDataFolder picks the program's data folder from the command line, the service
 * manager's folders, a portable copy beside the executable and the per-user folder, in that order.
 * The fixture builds these places under a temporary root and points XDG_DATA_HOME into it. Each
 * test passes in the folders it wants considered and looks at the returned appDir and error.
 * Environment, umask and working folder belong to the whole process, so they are put back after
 * use.
 */
#include "settings/DataFolder.h"
#include "support/TempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace zolvarin::test {
namespace {

// The per-user data folder under a temporary XDG_DATA_HOME; an executable's
// folder with or without the files of a portable copy.
class DataFolderTest : public testing::Test
{
protected:
    DataFolderTest()
    {
        // The application name becomes the last part of the per-user folder, which is why
        // data/Zolvarin is expected below.
        QCoreApplication::setApplicationName(QStringLiteral("Zolvarin"));
        ::setenv("XDG_DATA_HOME", root.path("data").c_str(), 1);
        // These three exist before each test, but data does not: the per-user folder has to be
        // made by the code under test.
        root.makeFolder("bin");
        root.makeFolder("chosen");
        root.makeFolder("state");
    }
    // Without this, later tests in the same process would still get this fixture's path.
    ~DataFolderTest() override { ::unsetenv("XDG_DATA_HOME"); }

    QString path(const std::string &relative) const
    {
        return QString::fromStdString(root.path(relative));
    }
    // A chosen folder is expected with a slash at its end, so that file names can be appended to
    // it directly.
    std::string appDir(const std::string &relative) const { return root.path(relative) + "/"; }

    TempFolder root;
};

TEST_F(DataFolderTest, TheFirstRuleThatNamesAFolderChoosesIt)
{
    const struct
    {
        const char *what;
        const char *portableFile; // put beside the executable first
        QString dir;
        QString state;
        std::string expected;
    } cases[] = {
        {"nothing given, no portable copy: the per-user folder", nullptr, {}, {}, "data/Zolvarin"},
        {"a portable copy with its list", "ListChan.1", {}, {}, "bin"},
        {"a portable copy with its settings", "Zolvarin.ini", {}, {}, "bin"},
        {"the service manager's folder before a portable copy",
         "ListChan.1",
         {},
         path("state"),
         "state"},
        {"the first of the service manager's folders",
         nullptr,
         {},
         path("state") + QLatin1Char(':') + path("chosen"),
         "state"},
        {"the command line before everything", "ListChan.1", path("chosen"), path("state"), "chosen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by the row before could decide the next one: the Zolvarin.ini row would pass
        // on the old ListChan.1 alone. Removing a file that is not there fails harmlessly.
        for (const char *name : {"bin/ListChan.1", "bin/Zolvarin.ini"})
            std::remove(root.path(name).c_str());
        // Empty content is enough, as the presence of the file marks the portable copy.
        if (c.portableFile)
            root.write(std::string("bin/") + c.portableFile, "");
        const DataFolder folder = ChooseDataFolder(c.dir, c.state, path("bin"));
        EXPECT_EQ(folder.appDir, appDir(c.expected));
        EXPECT_TRUE(folder.error.isEmpty()) << folder.error.toStdString();
    }
    EXPECT_TRUE(root.exists("data/Zolvarin")) << "the per-user folder is made on first start";
}

TEST_F(DataFolderTest, FoldersItMakesAreTheUsersAloneAndOthersKeepTheirModes)
{
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // also holds.
    const auto modeOf = [this](const std::string &relative) {
        struct stat info
        {};
        EXPECT_EQ(::stat(root.path(relative).c_str(), &info), 0) << relative;
        return info.st_mode & 07777;
    };
    root.makeFolder("home");
    ::chmod(root.path("home").c_str(), 0755);
    ::setenv("XDG_DATA_HOME", root.path("home/.local/share").c_str(), 1);
    // With umask 022 a folder made with the usual mode 0777 would come out as 0755, so the 0700
    // expected below shows that the code asks for it itself.
    const mode_t umaskBefore = ::umask(022);
    const DataFolder folder = ChooseDataFolder({}, {}, path("bin"));
    ::umask(umaskBefore);
    EXPECT_EQ(folder.appDir, appDir("home/.local/share/Zolvarin"));
    // Every missing level counts, not just the last: .local and share are new here too.
    for (const char *made : {"home/.local", "home/.local/share", "home/.local/share/Zolvarin"})
        EXPECT_EQ(modeOf(made), 0700u) << made;
    EXPECT_EQ(modeOf("home"), 0755u);
}

TEST_F(DataFolderTest, AFolderThatCannotBeUsedIsAClearError)
{
    root.write("plain-file", "");
    root.makeFolder("\xe6\x97\xa5\xe6\x9c\xac"); // a name Windows-1251 cannot hold
    const struct
    {
        const char *what;
        QString dir;
        QString state;
        // Left empty, it accepts any start, so the plain-file row asks only that there be some
        // error.
        QString expectedStart;
    } cases[] = {
        {"a --dir that does not exist", path("missing"), {}, QStringLiteral(u"Папка ")},
        {"a state folder that does not exist", {}, path("gone"), QStringLiteral(u"Папка ")},
        {"a file", path("plain-file"), {}, QString()},
        {"a name Windows-1251 cannot hold",
         QString::fromUtf8(root.path("\xe6\x97\xa5\xe6\x9c\xac").c_str()),
         {},
         QStringLiteral(u"Имя папки ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DataFolder folder = ChooseDataFolder(c.dir, c.state, path("bin"));
        EXPECT_TRUE(folder.appDir.empty());
        EXPECT_TRUE(folder.error.startsWith(c.expectedStart)) << folder.error.toStdString();
        EXPECT_FALSE(folder.error.isEmpty());
    }
    // A folder named by the user is not created when missing, unlike the per-user one.
    EXPECT_FALSE(root.exists("missing"));
}

TEST_F(DataFolderTest, ARelativeFolderIsTakenFromTheWorkingFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(root.path());
    const DataFolder folder = ChooseDataFolder(QStringLiteral("chosen/../chosen"), {}, path("bin"));
    // Put back before the check. The expected path is absolute and has the "chosen/.." step folded
    // away.
    std::filesystem::current_path(before);
    EXPECT_EQ(folder.appDir, appDir("chosen"));
}

} // namespace
} // namespace zolvarin::test
