/*
 * Runs the built command-line program as a separate process and judges it by its exit status, its
 * output and the files it leaves. Each test has one temporary folder for the program's settings,
 * lists and log, and another for the files the channels carry. Every call is a new process, so
 * whatever a later call sees has come through the files on disk. Across the tests, status 0 means
 * done, 1 a run or check that failed, 2 a refused command and 3 a folder in use by another
 * scanner. Some tests also start a Samba server or the service itself.
 */
#include "model/ChannelSetupRules.h"
#include "platform/Encoding.h"
#include "support/SambaServer.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

// Goes through Windows-1251, so it suits only text that encoding can hold; the "日本" case below
// converts directly for that reason.
std::string utf8(std::u16string_view text)
{
    return cp1251ToUtf8(cp1251Text(text));
}

// What a file of /proc holds; as much as could be read of a process that
// ends meanwhile.
std::string procFile(const std::filesystem::path &path)
{
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    // Reads until end or error instead of asking for the size first, because files in /proc
    // generally report a size of zero.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, std::size_t(got));
    ::close(fd);
    return content;
}

// Whether any process shows `secret` in its command line or environment.
bool inSomeProcessArguments(const std::string &secret)
{
    // Entries that are not processes, or whose files cannot be opened, read as empty and count as
    // not showing the secret. The secret must not be empty, since an empty string is found in any
    // content.
    for (const auto &entry : std::filesystem::directory_iterator("/proc"))
        for (const char *part : {"cmdline", "environ"})
            if (procFile(entry.path() / part).find(secret) != std::string::npos)
                return true;
    return false;
}

// A missing key or a value that is not a string gives an empty string.
std::string text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString().toStdString();
}

// A missing key also gives false, so a check for false does not prove that the key is there.
bool flag(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toBool();
}

// The built zolvarinctl on a folder of its own.
class CtlTest : public testing::Test
{
protected:
    struct Outcome
    {
        int status;
        std::string output;
        std::string errors;
    };

    // Runs the program to its end and collects both outputs; without `input` it gets an empty
    // standard input, so a command that wants a password finds none.
    Outcome ctl(std::vector<std::string> arguments, const std::optional<std::string> &input = {}) const
    {
        arguments.insert(arguments.begin(), {"--dir", files.path()});
        ServiceProcess program(arguments, {}, ServiceProcess::ctlProgram(), input.value_or(""));
        const int status = program.wait();
        return {status, program.standardOutput(), program.errorOutput()};
    }

    // Uses EXPECT because a fatal GoogleTest assertion cannot be used in a function that returns a
    // value. Output that is not a JSON array gives an empty one, which the callers' size checks
    // catch.
    QJsonArray listed() const
    {
        const Outcome list = ctl({"list", "--json"});
        EXPECT_EQ(list.status, 0) << list.errors;
        return QJsonDocument::fromJson(QByteArray::fromStdString(list.output)).array();
    }

    // Joins both list files into one value, so a single comparison shows whether either of them
    // changed.
    std::string listFiles() const { return files.read("ListChan.1") + "|" + files.read("ListChan.0"); }

    // `files` is the folder passed as --dir; `data` holds the sources and targets of the channels.
    TempFolder files;
    TempFolder data;
};

TEST_F(CtlTest, DefinesListsAndSwitchesChannelsWithPasswordsOnlyOnInput)
{
    // The two passwords differ, so storing them the wrong way round would show in the definition.
    const std::string password = "from-secret";
    const std::string toPassword = "to-secret";
    ASSERT_EQ(
        ctl({"add", utf8(u"Локальный"), "--from", data.path("in"), "--to", data.path("out")}).status, 0);
    // Both passwords come on one input, a line each, the source's first and the target's second.
    const Outcome share =
        ctl({"add", "share", "--from", "\\\\server\\share\\dir", "--to", data.path("out"), "--mode",
             "move", "--overwrite", "--mask", "*.txt", "--from-password-stdin", "--to-password-stdin"},
            password + "\n" + toPassword + "\n");
    ASSERT_EQ(share.status, 0) << share.errors;

    QJsonArray channels = listed();
    ASSERT_EQ(channels.size(), 2);
    const QJsonObject local = channels.at(0).toObject();
    EXPECT_EQ(text(local, "name"), utf8(u"Локальный"));
    EXPECT_EQ(flag(local, "enabled"), true);
    EXPECT_EQ(text(local, "mode"), "copy");
    EXPECT_EQ(text(local, "mask"), "*.*");
    EXPECT_EQ(flag(local, "overwrite"), false);
    EXPECT_EQ(text(local, "from"), data.path("in"));
    EXPECT_EQ(text(local, "to"), data.path("out"));
    const QJsonObject remote = channels.at(1).toObject();
    EXPECT_EQ(text(remote, "mode"), "move");
    EXPECT_EQ(text(remote, "mask"), "*.txt");
    EXPECT_EQ(flag(remote, "overwrite"), true);
    EXPECT_EQ(text(remote, "from"), "\\\\server\\share\\dir");
    // QJsonObject returns its keys sorted, so this one string pins the whole set, and a password
    // key added to the listing would fail here.
    EXPECT_EQ(remote.keys().join(QLatin1Char(' ')).toStdString(),
              "enabled from mask mode name overwrite to");

    // The files hold the passwords in Windows-1251, the names in their pairs.
    EXPECT_EQ(files.read("ListChan.1"), cp1251Text(u"[~+~]Локальный\r\n[~+~]share\r\n"));
    // Searches for one unbroken piece of the definition, which ties each password to its own side.
    EXPECT_NE(files.read("ListChan.0")
                  .find("FromPsw=" + password + "; ToAddr=" + data.path("out") + "; ToPsw=" + toPassword
                        + ";"),
              std::string::npos);

    // Each switch is read back by another process, so the mark must have reached the file.
    ASSERT_EQ(ctl({"disable", "share"}).status, 0);
    EXPECT_FALSE(flag(listed().at(1).toObject(), "enabled"));
    ASSERT_EQ(ctl({"enable", "share"}).status, 0);
    EXPECT_TRUE(flag(listed().at(1).toObject(), "enabled"));
    ASSERT_EQ(ctl({"edit", "share", "--name", "renamed", "--no-overwrite"}).status, 0);
    channels = listed();
    EXPECT_EQ(text(channels.at(1).toObject(), "name"), "renamed");
    EXPECT_FALSE(flag(channels.at(1).toObject(), "overwrite"));
    // An edit that gives no password keeps the stored one.
    EXPECT_NE(files.read("ListChan.0").find("FromPsw=" + password + ";"), std::string::npos);

    // The table for people must hide the passwords as well, not only the JSON form.
    const Outcome table = ctl({"list"});
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.output.find(utf8(u"Локальный")), std::string::npos);
    EXPECT_EQ(table.output.find(password), std::string::npos);
    EXPECT_EQ(table.output.find(toPassword), std::string::npos);

    ASSERT_EQ(ctl({"remove", utf8(u"Локальный")}).status, 0);
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(CtlTest, RefusesWhatItCannotDoWithStatusTwoAndChangesNothing)
{
    ASSERT_EQ(ctl({"add", "one", "--from", "/a", "--to", "/b"}).status, 0);
    // Taken once before the loop: the rows share this folder, and every refused command must leave
    // both files byte for byte the same.
    const std::string before = listFiles();
    std::string stored;
    const struct
    {
        std::vector<std::string> arguments;
        std::string error; // UTF-8, empty when any text will do
    } cases[] = {
        {{"add", "two", "--from", "/a", "--to", "/b", "--mask", "*.a;*.b"},
         ChannelFieldRefusal(ChannelField::Mask, QStringLiteral("*.a;*.b"), stored).toStdString()},
        {{"add", QStringLiteral(u"日本").toStdString(), "--from", "/a", "--to", "/b"},
         ChannelFieldRefusal(ChannelField::Name, QStringLiteral(u"日本"), stored).toStdString()},
        {{"edit", "one", "--to", "/b/FromAddr=c"},
         ChannelFieldRefusal(ChannelField::ToAddr, QStringLiteral("/b/FromAddr=c"), stored)
             .toStdString()},
        {{"add", "one", "--from", "/a", "--to", "/b"}, utf8(u"Канал с именем \"one\" уже есть.")},
        {{"disable", "nobody"}, utf8(u"Канала с именем \"nobody\" нет.")},
        {{"add", "two", "--from", "/a"}, "--to"},
        {{"add", "two", "--from", "/a", "--to", "/b", "--mode", "sync"}, "--mode"},
        {{"list", "--from", "/a"}, "--from"},
        {{"frobnicate"}, "frobnicate"},
        {{"remove"}, ""},
        {{"add", "two", "--from", "/a", "--to", "/b", "--from-password-stdin"}, ""},
    };
    // The rows cover values the setup rules refuse, names taken or unknown, missing or unsuitable
    // options, an unknown command, and a password asked for on an empty input.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.error);
        const Outcome outcome = ctl(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        // An empty expected text is found at position 0, so those rows test only the status and
        // the files.
        EXPECT_NE(outcome.errors.find(c.error), std::string::npos) << outcome.errors;
        EXPECT_EQ(listFiles(), before);
    }
    // The helper puts its own --dir in front, so this command line carries the option twice, the
    // second naming a folder that does not exist.
    const Outcome noFolder = ctl({"--dir", data.path("missing"), "list"});
    EXPECT_EQ(noFolder.status, 2);
}

TEST_F(CtlTest, RunsAChannelOnceAsTheWindowDoesAndRecordsIt)
{
    // Turns the activity log on and names its file, which is read back below from the same folder.
    files.write("Zolvarin.ini", "[ANY]\r\nYesProt=1\r\nNameProt=log.txt\r\n");
    data.write("in/a.txt", "abc");
    data.makeFolder("out");
    ASSERT_EQ(ctl({"add", "moved", "--mode", "move", "--from", data.path("in"), "--to", data.path("out"),
                   "--disabled"})
                  .status,
              0);
    // The target "missing" is never created, which is what makes this channel's run fail.
    ASSERT_EQ(ctl({"add", "broken", "--from", data.path("in"), "--to", data.path("missing")}).status, 0);

    // Disabled or not, as the window's run on demand.
    const Outcome moved = ctl({"run", "moved"});
    EXPECT_EQ(moved.status, 0) << moved.errors;
    EXPECT_EQ(data.read("out/a.txt"), "abc");
    // Mode "move" must also take the file away from the source, not just copy it.
    EXPECT_FALSE(data.exists("in/a.txt"));
    const std::string log = files.read("log.txt");
    EXPECT_NE(log.find(cp1251Text(u" > Канал : moved  (Move)")), std::string::npos) << log;
    // The 3 bytes of "abc" appear as 0.003 in the log, while the status report below gives the
    // exact count.
    EXPECT_NE(log.find("    => \"To\":    Files=1  KBytes=0.003"), std::string::npos) << log;

    // The first run emptied the source, so the failing channel needs a new file to carry.
    data.write("in/b.txt", "b");
    const Outcome broken = ctl({"run", "broken"});
    // A run that was started and failed gives 1, unlike the 2 for a channel that does not exist at
    // the end of this test.
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.errors.find("I/O error"), std::string::npos) << broken.errors;

    // The processes that did the runs have ended, so both outcomes must come from what they
    // recorded in the folder.
    const QJsonArray runs =
        QJsonDocument::fromJson(QByteArray::fromStdString(ctl({"status", "--json"}).output))
            .object()
            .value(QLatin1String("channels"))
            .toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(text(runs.at(0).toObject(), "outcome"), "ok");
    EXPECT_EQ(runs.at(0).toObject().value(QLatin1String("files")).toInteger(), 1);
    EXPECT_EQ(runs.at(0).toObject().value(QLatin1String("bytes")).toInteger(), 3);
    EXPECT_EQ(text(runs.at(1).toObject(), "outcome"), "error");
    EXPECT_NE(text(runs.at(1).toObject(), "error").find("I/O error"), std::string::npos);
    EXPECT_EQ(ctl({"run", "nobody"}).status, 2);
}

TEST_F(CtlTest, ChecksAChannelsSharesWithTheNetworkErrorTexts)
{
    SambaServer server;
    // A fatal failure inside the server helper returns only from the helper, so the test has to
    // look for it and stop here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ctl({"add", "share", "--from", server.uncPath(), "--to", data.path("out"),
                   "--from-password-stdin"},
                  std::string(SambaServer::password) + "\n")
                  .status,
              0);
    // Nowhere another user could read it while a run uses it, workers
    // included. With no settle time the run takes the new file at once.
    files.write("Zolvarin.ini", "[Instant]\r\nSettleTime=0\r\n");
    data.makeFolder("out");
    // The temporary stream closes at the end of the statement, so the content is complete before
    // the run starts.
    std::ofstream(server.shareFolder() / "remote.txt") << "remote";
    // Started directly because the ctl helper waits for the end, and the process list has to be
    // searched while the run is under way.
    ServiceProcess run({"--dir", files.path(), "run", "share"}, {}, ServiceProcess::ctlProgram());
    bool shown = false;
    // Polls until the password is seen or the file has arrived. Once `shown` is true it stays so,
    // even if the process that showed it has ended; the checks below judge both outcomes, so the
    // result of the wait is not needed.
    Eventually([&] {
        shown = shown || inSomeProcessArguments(SambaServer::password);
        return shown || data.exists("out/remote.txt");
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(run.wait(), 0) << run.errorOutput();
    EXPECT_EQ(data.read("out/remote.txt"), "remote");

    const Outcome reached = ctl({"check", "share"});
    EXPECT_EQ(reached.status, 0) << reached.errors;
    EXPECT_NE(reached.output.find(utf8(u"\"share\": Проверка доступа к каталогу \"Откуда\"\nOk\n")),
              std::string::npos)
        << reached.output;

    // Only the password changes, so the refusal that follows comes from the logon and not from the
    // address.
    ASSERT_EQ(ctl({"edit", "share", "--from-password-stdin"}, "wrong-secret\n").status, 0);
    const Outcome refused = ctl({"check", "share"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find(utf8(u"СЕТЕВАЯ ОШИБКА : НЕ КОРРЕКТНЫЙ ПАРОЛЬ")), std::string::npos)
        << refused.errors;
    EXPECT_EQ(refused.output.find("Ok"), std::string::npos);
    // The error output must not repeat the password that failed.
    EXPECT_EQ(refused.errors.find("wrong-secret"), std::string::npos);
}

TEST_F(CtlTest, AsRootOnAnotherUsersFolderWritesItsFilesAsTheirOwner)
{
    // Only root can give the folder to another user, so the test is skipped for anyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    constexpr uid_t owner = 65534; // nobody
    ASSERT_EQ(::chown(files.path().c_str(), owner, owner), 0);
    const Outcome added = ctl({"add", "one", "--from", "/a", "--to", "/b"});
    ASSERT_EQ(added.status, 0) << added.errors;
    // The add creates the files and this rewrites them, so the owner is checked after both kinds
    // of write.
    ASSERT_EQ(ctl({"disable", "one"}).status, 0);
    // Goes through everything left in the folder, so files other than the two lists must belong to
    // the owner as well.
    for (const std::string &name : files.entries()) {
        struct stat info
        {};
        ASSERT_EQ(::stat(files.path(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, owner) << name;
    }
    EXPECT_EQ(files.read("ListChan.1"), "[~-~]one\r\n");
}

// A service that scans the folder is told of the edit, runs the new channel,
// and its own save (a mark its error policy cleared) keeps the edit.
TEST_F(CtlTest, AServiceScanningTheFolderTakesEditsInAndKeepsThemAtItsSave)
{
    SambaServer server;
    ASSERT_FALSE(HasFatalFailure());
    data.makeFolder("out");
    data.write("in/a.txt", "a");
    // The lists are written by hand with an enabled channel whose password is wrong, so the
    // service fails on its first scan. OffChanIfErr=1 then makes it clear the channel's mark.
    files.write("ListChan.1", "[~+~]bad\r\n");
    files.write("ListChan.0", "ModeChan=1;Mask=*.*; ReWrite=0; FromAddr=" + server.uncPath()
                                  + "; FromPsw=wrong-secret; ToAddr=" + data.path("out")
                                  + "; ToPsw=;\r\n");
    files.write("Zolvarin.ini", "[ANY]\r\nOffChanIfErr=1\r\nYesProt=1\r\nNameProt=log.txt\r\n"
                                "[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n");

    ServiceProcess service({"--dir", files.path()});
    ASSERT_TRUE(service.waitUntilScanning()) << service.errorOutput();
    // Waits until the service has saved the cleared mark, so the edit below meets a service that
    // already holds its own copy of the list.
    ASSERT_TRUE(Eventually([&] { return files.read("ListChan.1") == "[~-~]bad\r\n"; }))
        << service.errorOutput();

    const Outcome added = ctl({"add", "added", "--from", data.path("in"), "--to", data.path("out")});
    ASSERT_EQ(added.status, 0) << added.errors;
    EXPECT_TRUE(service.waitForError(utf8(u"перечитываются")));
    // The service was not restarted, so the file can arrive only if it took in the new channel
    // while running.
    EXPECT_TRUE(Eventually([&] { return data.exists("out/a.txt"); })) << service.errorOutput();

    // A run needs the folder alone.
    const Outcome run = ctl({"run", "added"});
    // Status 3 sets a folder in use apart from a refused command (2) and a failed run (1), and the
    // message names the process that holds it.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errors.find("PID " + std::to_string(service.pid())), std::string::npos) << run.errors;

    // Run again, the channel fails again and the service saves its mark.
    ASSERT_EQ(ctl({"enable", "bad"}).status, 0);
    // Compares only the start of the file, because a line for "added" now follows the line for
    // "bad".
    EXPECT_TRUE(Eventually([&] { return files.read("ListChan.1").rfind("[~-~]bad\r\n", 0) == 0; }));

    // Its runs as the service recorded them, the scanner as the lock shows it.
    const Outcome status = ctl({"status", "--json"});
    ASSERT_EQ(status.status, 0) << status.errors;
    const QJsonObject report =
        QJsonDocument::fromJson(QByteArray::fromStdString(status.output)).object();
    const QJsonObject scanner = report.value(QLatin1String("scanner")).toObject();
    EXPECT_EQ(scanner.value(QLatin1String("pid")).toInteger(), service.pid());
    EXPECT_EQ(text(scanner, "program"), "service");
    EXPECT_TRUE(report.value(QLatin1String("next_cycle")).isString());
    const QJsonArray runs = report.value(QLatin1String("channels")).toArray();
    // The runs come in the order of the list, "bad" first and "added" second.
    ASSERT_EQ(runs.size(), 2);
    const QJsonObject bad = runs.at(0).toObject();
    EXPECT_EQ(text(bad, "name"), "bad");
    EXPECT_EQ(text(bad, "outcome"), "error");
    EXPECT_EQ(text(bad, "error"), utf8(u"СЕТЕВАЯ ОШИБКА : НЕ КОРРЕКТНЫЙ ПАРОЛЬ"));
    const QJsonObject copied = runs.at(1).toObject();
    EXPECT_EQ(text(copied, "name"), "added");
    EXPECT_EQ(text(copied, "outcome"), "ok");
    EXPECT_TRUE(copied.value(QLatin1String("last_run")).isString());

    // The activity log in UTF-8, its lines as the window writes them.
    const Outcome log = ctl({"log", "-n", "1000"});
    EXPECT_EQ(log.status, 0) << log.errors;
    EXPECT_NE(log.output.find(utf8(u" > Канал : added  (Copy)")), std::string::npos) << log.output;
    EXPECT_NE(log.output.find("    => \"To\":    Files=1  Bytes=0.001"), std::string::npos)
        << log.output;
    EXPECT_EQ(log.output.find('\r'), std::string::npos);
    // Two lines asked for give exactly two line ends, so the last line is ended too.
    EXPECT_EQ(Occurrences(ctl({"log", "-n", "2"}).output, "\n"), 2);

    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    // After the service has ended, both changes are there: its own cleared mark for "bad" and the
    // channel added from outside, still enabled.
    EXPECT_EQ(files.read("ListChan.1"), "[~-~]bad\r\n[~+~]added\r\n");
    const QJsonObject after =
        QJsonDocument::fromJson(QByteArray::fromStdString(ctl({"status", "--json"}).output)).object();
    // An absent key would read as undefined, for which isNull() is false, so both keys must be
    // present and hold null.
    EXPECT_TRUE(after.value(QLatin1String("scanner")).isNull());
    EXPECT_TRUE(after.value(QLatin1String("next_cycle")).isNull());
    // The record of the runs outlives the service that made it.
    EXPECT_EQ(after.value(QLatin1String("channels")).toArray().size(), 2);
}

} // namespace
} // namespace zolvarin::test
