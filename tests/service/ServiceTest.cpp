/*
 * Runs the real service, and briefly the window program, as child processes on temporary folders
 * and a Samba share, and checks files moved, exit statuses, the activity log and standard error. A
 * test writes its lists and settings first, starts the process, polls until an effect shows, and
 * mostly stops it before reading the logs, so that they no longer grow. The activity log is
 * compared in Windows-1251 and standard error in UTF-8, which is why there are two text helpers.
 */
#include "ServiceFixture.h"

#include "support/SambaServer.h"
#include "transfer/TemporaryName.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace zolvarin::test {
namespace {

// Expected text as the activity log holds it, in Windows-1251 bytes.
std::string t(std::u16string_view text)
{
    return cp1251Text(text);
}

// Expected text as standard error holds it. It goes through Windows-1251 first and is then turned
// into UTF-8.
std::string utf8(std::u16string_view text)
{
    return cp1251ToUtf8(cp1251Text(text));
}

class ServiceTest : public ServiceFixture
{
protected:
    // Ends the service as the service manager does; its exit status.
    static int stop(ServiceProcess &service)
    {
        // Because the exit is waited for, whatever the tests read after this call is the service's
        // final output.
        service.signal(SIGTERM);
        return service.wait();
    }

    // Every line of standard error carries a priority the journal reads.
    static void expectJournalLines(const std::string &errors)
    {
        // The prefixes are the syslog levels that systemd's journal understands: 3 is error, 4
        // warning and 6 information.
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.rfind("<3>", 0) == 0 || line.rfind("<4>", 0) == 0
                        || line.rfind("<6>", 0) == 0)
                << line;
    }

    // Looks at the folder's own entries, not into its subfolders. The folder must exist, since the
    // iterator throws otherwise.
    bool temporaryFileIn(const std::string &folder) const
    {
        for (const auto &entry : std::filesystem::directory_iterator(data.path(folder)))
            if (isTemporaryName(entry.path().filename().string()))
                return true;
        return false;
    }
};

TEST_F(ServiceTest, MovesFilesEveryPeriodBetweenFoldersAndShares)
{
    SambaServer server;
    // A fatal assertion inside the server's set-up leaves only that function, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    const std::string share = server.uncPath();
    const std::string password = SambaServer::password;
    data.write("copy-in/a.txt", "copied");
    data.makeFolder("copy-out");
    data.write("move-in/b.txt", "moved");
    data.makeFolder("move-out");
    data.write("to-share/c.txt", "up");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // service starts.
    std::ofstream(server.shareFolder() / "d.txt") << "down";
    // Uploads get a subfolder of their own, apart from the top of the share, from which the "down"
    // channel moves files away.
    std::filesystem::create_directory(server.shareFolder() / "up");
    data.makeFolder("from-share");
    writeFolder({
        {"copy", true, definition("0", "copy-in", "copy-out")},
        {"move", true, definition("1", "move-in", "move-out")},
        {"view", true, definition("2", "copy-in", "move-out")},
        {"up", true, definition("0", "to-share", share + "\\up", {}, password)},
        {"down", true, definition("1", share, "from-share", password)},
    });

    ServiceProcess service(inFolder());
    ASSERT_TRUE(service.waitUntilScanning()) << service.errorOutput();
    // "down" is the last channel in the list, so once its file has arrived the local channels
    // before it have had their turn and can be checked without waiting.
    ASSERT_TRUE(Eventually([&] { return data.exists("from-share/d.txt"); })) << service.errorOutput();
    EXPECT_EQ(data.read("copy-out/a.txt"), "copied");
    EXPECT_EQ(data.read("move-out/b.txt"), "moved");
    EXPECT_FALSE(data.exists("move-in/b.txt"));
    EXPECT_EQ(data.read("from-share/d.txt"), "down");
    // Its source goes once the copy is durable.
    EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(server.shareFolder() / "d.txt"); }));
    EXPECT_TRUE(
        Eventually([&] { return std::filesystem::exists(server.shareFolder() / "up" / "c.txt"); }));

    // Every period, not once.
    data.write("copy-in/later.txt", "later");
    EXPECT_TRUE(Eventually([&] { return data.exists("copy-out/later.txt"); }));

    EXPECT_EQ(stop(service), 0);
    // The view channel must appear in the log as well, though no file is expected from it.
    const std::string log = files.read("log.txt");
    EXPECT_NE(log.find(t(u" > Канал : copy  (Copy)")), std::string::npos);
    EXPECT_NE(log.find(t(u" > Канал : down  (Move)")), std::string::npos);
    EXPECT_NE(log.find(t(u" > Канал : view  (View)")), std::string::npos);
    const std::string errors = service.errorOutput();
    expectJournalLines(errors);
    // No line at error level is allowed in the whole run, and the share's password must not show
    // up in any line.
    EXPECT_EQ(errors.find("<3>"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(password), std::string::npos);
}

// A name the share cannot hold is passed over before anything is uploaded,
// said once in the activity log, and never ends a cycle.
TEST_F(ServiceTest, ANameTheShareRefusesIsNamedOnceAndTheCyclesGoOn)
{
    SambaServer server;
    ASSERT_FALSE(HasFatalFailure());
    // A colon is legal in a Linux file name but not in a Windows one, and the share follows
    // Windows rules.
    data.write("in/a:b.bin", "stays");
    data.write("in/ok.txt", "travels");
    // Mode "1" moves, so a file wrongly counted as sent would vanish from "in"; a:b.bin has to be
    // still there at the end.
    writeFolder({{"colon", true, definition("1", "in", server.uncPath(), {}, SambaServer::password)}});

    ServiceProcess service(inFolder());
    ASSERT_TRUE(
        Eventually([&] { return std::filesystem::exists(server.shareFolder() / "ok.txt"); }))
        << service.errorOutput();
    // The refused file is met again in each of these cycles, which gives the message the chance to
    // repeat; a count of 1 then shows that it does not.
    ASSERT_TRUE(waitForCycles(3));
    EXPECT_EQ(stop(service), 0);

    EXPECT_EQ(data.read("in/a:b.bin"), "stays");
    // Counts the share's entries. A leftover temporary file or a renamed a:b.bin would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(server.shareFolder()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing but ok.txt was uploaded";
    const std::string log = files.read("log.txt");
    EXPECT_EQ(Occurrences(log, t(u" > --- Файл \"a:b.bin\" пропущен: в папке \"Куда\" файл не может так "
                                 u"называться")),
              1)
        << log;
    // Each cycle logs one start and one stop, so equal counts mean that none broke off, the last
    // one included.
    EXPECT_EQ(Occurrences(log, t(u"С Т О П")), cyclesLogged()) << "every cycle ends";
    EXPECT_EQ(service.errorOutput().find("<3>"), std::string::npos) << service.errorOutput();
}

TEST_F(ServiceTest, AWrongPasswordKeepsOrClearsTheMarkByOffChanIfErrAlone)
{
    SambaServer server;
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char *settings;
        const char *markAfter;
    } cases[] = {
        {"OffChanIfErr=0\r\n", "[~+~]"},
        {"OffChanIfErr=1\r\n", "[~-~]"},
        // Nobody to ask: the box is not shown, the scan never stops, and the
        // error-option rule leaves OffChanIfErr off.
        {"YesStopIfError=1\r\nOffChanIfErr=1\r\nDetailMessErr=1\r\n", "[~+~]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        data.write("in/a.txt", "a");
        data.makeFolder("out");
        // The failing channel stands first, so the good one runs only if the scan gets past the
        // failure. Writing the lists anew also restores the [~+~] mark that the case before may
        // have cleared.
        writeFolder({{"bad", true, definition("1", server.uncPath(), "out", "wrong-secret")},
                     {"good", true, definition("0", "in", "out")}},
                    c.settings);

        ServiceProcess service(inFolder());
        ASSERT_TRUE(
            service.waitForError(utf8(u"<3>Канал \"bad\": СЕТЕВАЯ ОШИБКА : НЕ КОРРЕКТНЫЙ ПАРОЛЬ")))
            << service.errorOutput();
        // The scan goes on with the channels after it, in later cycles too.
        ASSERT_TRUE(waitForCycles(1));
        std::remove(data.path("out/a.txt").c_str());
        data.write("in/b.txt", "b");
        EXPECT_TRUE(Eventually([&] { return data.exists("out/b.txt"); }));
        EXPECT_EQ(stop(service), 0);

        // The first five bytes of the list are the mark of its first channel, "bad". They are read
        // after the stop, when the service can no longer rewrite the file.
        EXPECT_EQ(files.read("ListChan.1").substr(0, 5), c.markAfter);
        const std::string errors = service.errorOutput();
        expectJournalLines(errors);
        // Even a password that was refused must stay out of standard error.
        EXPECT_EQ(errors.find("wrong-secret"), std::string::npos);
        EXPECT_NE(files.read("log.txt").find(t(u" > --- Error (канал:bad)")), std::string::npos);
    }
}

TEST_F(ServiceTest, AFailingChannelIsOneErrorLinePerCycleAndTheChannelsAfterItRun)
{
    data.write("in/a.txt", "a");
    data.makeFolder("out");
    data.write("in2/x.txt", "x");
    // The target folder of "broken" is never created, so each of its copies fails with ENOENT, and
    // "good" comes after it in the list.
    writeFolder({{"broken", true, definition("0", "in2", "no-such-folder")},
                 {"good", true, definition("0", "in", "out")}});

    ServiceProcess service(inFolder());
    ASSERT_TRUE(service.waitForError("<3>")) << service.errorOutput();
    // Written only after the first error is seen, so its arrival shows that copying goes on once a
    // channel has failed.
    data.write("in/b.txt", "b");
    ASSERT_TRUE(Eventually([&] { return data.exists("out/b.txt"); })) << service.errorOutput();
    ASSERT_TRUE(waitForCycles(3));
    EXPECT_EQ(stop(service), 0);

    const std::string errors = service.errorOutput();
    expectJournalLines(errors);
    const int errorLines = Occurrences(errors, "<3>");
    const int cycles = cyclesLogged();
    // One per cycle; the last cycle may have been cut short before its error.
    EXPECT_LE(errorLines, cycles);
    // With five cycles in the log, four or five error lines pass; three would mean a silent
    // failure, and six a cycle that reported twice.
    EXPECT_GE(errorLines, cycles - 1);
    // The cause in the system's words, and where it met it.
    EXPECT_NE(errors.find(utf8(u"<3>Канал \"broken\": I/O error ") + std::to_string(ENOENT)
                          + " (No such file or directory): " + data.path("no-such-folder/x.txt")),
              std::string::npos)
        << errors;
    // Every cycle ends as usual, past the failing channel.
    const std::string log = files.read("log.txt");
    // The last cycle may have been stopped on its way, so one missing end is allowed here too.
    EXPECT_GE(Occurrences(log, t(u"С Т О П")), cycles - 1);
    EXPECT_GE(Occurrences(log, t(u" > Канал : good  (Copy)")), cycles - 1);
}

TEST_F(ServiceTest, SigtermDuringACopyLosesNothingAndLeavesNoTemporaryFile)
{
    // 768 MiB, or 805306368 bytes, meant to keep the copy busy long enough for the signal to
    // arrive in the middle of it.
    constexpr std::uintmax_t size = std::uintmax_t(768) << 20;
    data.makeFolder("in");
    data.makeFolder("out");
    data.write("in/big.bin", "");
    // Growing an empty file makes it sparse on common Linux file systems, so the source takes
    // almost no time or disk space to prepare.
    std::filesystem::resize_file(data.path("in/big.bin"), size);
    writeFolder({{"big", true, definition("1", "in", "out")}});

    ServiceProcess service(inFolder());
    // A temporary file in the target folder is the sign that the copy has begun; a signal sent
    // earlier would test nothing but an idle stop.
    ASSERT_TRUE(Eventually([&] { return temporaryFileIn("out"); })) << service.errorOutput();
    // Being interrupted in a copy still counts as an orderly end, with status 0.
    EXPECT_EQ(stop(service), 0) << service.errorOutput();

    EXPECT_FALSE(temporaryFileIn("out"));
    // Moved whole, or still whole at its source.
    const bool moved = data.exists("out/big.bin");
    EXPECT_EQ(std::filesystem::file_size(data.path(moved ? "out/big.bin" : "in/big.bin")), size);
    // Exactly one of the two places holds the file: having both or neither fails.
    EXPECT_NE(data.exists("in/big.bin"), moved);
}

TEST_F(ServiceTest, SighupReadsTheFilesAgainAndRunsACycleWithThemAtOnce)
{
    data.write("in/a.txt", "a");
    data.makeFolder("out");
    // The first cycle would come in an hour.
    writeFolder({{"idle", false, definition("0", "in", "out")}}, {}, oneHour);
    ServiceProcess service(inFolder());
    ASSERT_TRUE(service.waitUntilScanning());

    // Rewritten in place with the same length and time stamp: nothing tells
    // a cycle that the files changed, only the reload does.
    struct stat before
    {};
    // Taken before the rewrite, since the times have to be put back afterwards.
    ASSERT_EQ(::stat(files.path("ListChan.1").c_str(), &before), 0);
    {
        // Opening for both reading and writing keeps the content, where writing alone would empty
        // the file. The new mark has as many bytes as the old "[~-~]", so the length stays the
        // same.
        std::fstream names(files.path("ListChan.1"), std::ios::in | std::ios::out | std::ios::binary);
        names.seekp(0);
        names << "[~+~]idle\r\n";
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Must come after the block above has closed the stream, because a later flush would set a new
    // modification time again.
    ASSERT_EQ(::utimensat(AT_FDCWD, files.path("ListChan.1").c_str(), times, 0), 0);

    service.signal(SIGHUP);
    EXPECT_TRUE(Eventually([&] { return data.exists("out/a.txt"); })) << service.errorOutput();
    // The period is an hour, so the one cycle in the log is the one that the signal asked for.
    EXPECT_EQ(cyclesLogged(), 1);
    EXPECT_EQ(stop(service), 0);
}

TEST_F(ServiceTest, ASecondServiceToldNotToWaitEndsWithStatusThree)
{
    // A folder with an empty channel list is still scanned and held, so no channels are needed to
    // test who owns it.
    writeFolder({});
    ServiceProcess first(inFolder());
    // The first service must hold the folder before the second starts, or the two would race for
    // it.
    ASSERT_TRUE(first.waitUntilScanning());

    std::vector<std::string> noWait = inFolder();
    noWait.push_back("--no-wait");
    ServiceProcess second(noWait);
    // Without --no-wait the second service would stay and wait for the folder, and this call would
    // not see it end.
    EXPECT_EQ(second.wait(), 3);
    EXPECT_NE(second.errorOutput().find("<3>" + utf8(u"Каналы папки ") + files.path()
                                        + utf8(u" уже сканирует другая программа Zolvarin (PID ")
                                        + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second.errorOutput();
    EXPECT_EQ(stop(first), 0);

    // Once the first has ended, the folder is free.
    ServiceProcess third(noWait);
    // It also runs with --no-wait, so reaching the scan proves that the folder was free at once.
    EXPECT_TRUE(third.waitUntilScanning());
    EXPECT_EQ(stop(third), 0);
}

TEST_F(ServiceTest, AFolderThatCannotBeUsedEndsItWithStatusTwo)
{
    files.makeFolder("ListChan.0"); // a list file that cannot be read
    const struct
    {
        const char *what;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string message;
    } cases[] = {
        {"a --dir that does not exist", {"--dir", files.path("missing")}, {}, files.path("missing")},
        {"a state folder that does not exist",
         {},
         {"STATE_DIRECTORY=" + files.path("gone")},
         files.path("gone")},
        {"list files that cannot be read",
         inFolder(),
         {},
         "Cannot open file " + files.path("ListChan.0")},
        {"an unknown option", {"--dri", "x"}, {}, "dri"},
    };
    // The message is searched for as a part of standard error, so each row gives just the piece
    // that points to its cause, such as the path or the option's name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ServiceProcess service(c.arguments, c.environment);
        EXPECT_EQ(service.wait(), 2);
        EXPECT_NE(service.errorOutput().find(c.message), std::string::npos) << service.errorOutput();
    }
    // The failed start must not have created the folder it was given.
    EXPECT_FALSE(files.exists("missing"));
}

TEST_F(ServiceTest, HelpAndVersionNeedNoDisplayInEitherProgram)
{
    for (const std::string &program :
         {ServiceProcess::serviceProgram(), ServiceProcess::windowProgram()}) {
        SCOPED_TRACE(program);
        // No extra environment is passed, unlike for the window below, which gets a Qt platform.
        ServiceProcess help({"--help"}, {}, program);
        EXPECT_EQ(help.wait(), 0);
        EXPECT_NE(help.standardOutput().find("--dir"), std::string::npos) << help.errorOutput();
        ServiceProcess version({"--version"}, {}, program);
        EXPECT_EQ(version.wait(), 0);
        // The whole output is compared: the program's file name, a space, the version and a line
        // end. The version macro has to be a string literal, as it is joined to its neighbours at
        // compile time.
        EXPECT_EQ(version.standardOutput(),
                  std::filesystem::path(program).filename().string() + " " ZOLVARIN_VERSION_TEXT "\n");
    }
    // Qt's offscreen platform lets the window program get past its start without a display, so
    // that the missing folder is what ends it, with the same status 2 as the service.
    ServiceProcess window({"--dir", files.path("missing")}, {"QT_QPA_PLATFORM=offscreen"},
                          ServiceProcess::windowProgram());
    EXPECT_EQ(window.wait(), 2);
    EXPECT_NE(window.errorOutput().find(files.path("missing")), std::string::npos)
        << window.errorOutput();
}

} // namespace
} // namespace zolvarin::test
