#include "model/ChannelSetupRules.h"
#include "platform/Encoding.h"
#include "support/SambaServer.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

std::string utf8(std::u16string_view text)
{
    return cp1251ToUtf8(cp1251Text(text));
}

std::string text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString().toStdString();
}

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

    Outcome ctl(std::vector<std::string> arguments, const std::optional<std::string> &input = {}) const
    {
        arguments.insert(arguments.begin(), {"--dir", files.path()});
        ServiceProcess program(arguments, {}, ServiceProcess::ctlProgram(), input.value_or(""));
        const int status = program.wait();
        return {status, program.standardOutput(), program.errorOutput()};
    }

    QJsonArray listed() const
    {
        const Outcome list = ctl({"list", "--json"});
        EXPECT_EQ(list.status, 0) << list.errors;
        return QJsonDocument::fromJson(QByteArray::fromStdString(list.output)).array();
    }

    std::string listFiles() const { return files.read("ListChan.1") + "|" + files.read("ListChan.0"); }

    TempFolder files;
    TempFolder data;
};

TEST_F(CtlTest, DefinesListsAndSwitchesChannelsWithPasswordsOnlyOnInput)
{
    const std::string password = "from-secret";
    const std::string toPassword = "to-secret";
    ASSERT_EQ(
        ctl({"add", utf8(u"Локальный"), "--from", data.path("in"), "--to", data.path("out")}).status, 0);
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
    EXPECT_EQ(remote.keys().join(QLatin1Char(' ')).toStdString(),
              "enabled from mask mode name overwrite to");

    // The files hold the passwords in Windows-1251, the names in their pairs.
    EXPECT_EQ(files.read("ListChan.1"), cp1251Text(u"[~+~]Локальный\r\n[~+~]share\r\n"));
    EXPECT_NE(files.read("ListChan.0")
                  .find("FromPsw=" + password + "; ToAddr=" + data.path("out") + "; ToPsw=" + toPassword
                        + ";"),
              std::string::npos);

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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.error);
        const Outcome outcome = ctl(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.errors.find(c.error), std::string::npos) << outcome.errors;
        EXPECT_EQ(listFiles(), before);
    }
    const Outcome noFolder = ctl({"--dir", data.path("missing"), "list"});
    EXPECT_EQ(noFolder.status, 2);
}

// A service that scans the folder is told of the edit, runs the new channel,
// and its own save (a mark its error policy cleared) keeps the edit.
TEST_F(CtlTest, AServiceScanningTheFolderTakesEditsInAndKeepsThemAtItsSave)
{
    SambaServer server;
    ASSERT_FALSE(HasFatalFailure());
    data.makeFolder("out");
    data.write("in/a.txt", "a");
    files.write("ListChan.1", "[~+~]bad\r\n");
    files.write("ListChan.0", "ModeChan=1;Mask=*.*; ReWrite=0; FromAddr=" + server.uncPath()
                                  + "; FromPsw=wrong-secret; ToAddr=" + data.path("out")
                                  + "; ToPsw=;\r\n");
    files.write("Zolvarin.ini",
                "[ANY]\r\nOffChanIfErr=1\r\n[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n");

    ServiceProcess service({"--dir", files.path()});
    ASSERT_TRUE(service.waitUntilScanning()) << service.errorOutput();
    ASSERT_TRUE(Eventually([&] { return files.read("ListChan.1") == "[~-~]bad\r\n"; }))
        << service.errorOutput();

    const Outcome added = ctl({"add", "added", "--from", data.path("in"), "--to", data.path("out")});
    ASSERT_EQ(added.status, 0) << added.errors;
    EXPECT_TRUE(service.waitForError(utf8(u"будут перечитаны")));
    EXPECT_TRUE(Eventually([&] { return data.exists("out/a.txt"); })) << service.errorOutput();

    // Run again, the channel fails again and the service saves its mark.
    ASSERT_EQ(ctl({"enable", "bad"}).status, 0);
    EXPECT_TRUE(Eventually([&] { return files.read("ListChan.1").rfind("[~-~]bad\r\n", 0) == 0; }));
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_EQ(files.read("ListChan.1"), "[~-~]bad\r\n[~+~]added\r\n");
}

} // namespace
} // namespace zolvarin::test
