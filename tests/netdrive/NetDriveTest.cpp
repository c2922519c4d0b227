/*
 * Tests how a share is bound to drive Y or Z, how a binding is dropped, and how failures reach the
 * user as codes and message boxes. The main group calls ConnectNetDrive, DropNetDrive or
 * MapNetDrive against a Samba server and then asks the drive table what is bound.
 * CountingConnector stands between these routines and the real connector where a test must know
 * which path was passed on or whether a connection was tried at all. The last two tests need no
 * Samba: one checks the message of each code, the other connects to a bare listening socket.
 */
#include "netdrive/NetDrive.h"
#include "SambaFixture.h"
#include "netdrive/NetErrorText.h"
#include "platform/Encoding.h"
#include "platform/NetErrorCodes.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

// Passes through to the real connector and counts the attempts.
class CountingConnector : public ShareConnector
{
public:
    // Keeps a reference, so the real connector has to outlive this one.
    explicit CountingConnector(ShareConnector &real) : m_real(real) {}
    ShareConnection connect(const std::string &remotePath, const std::string &password) override
    {
        // Counted and noted before the real connect runs, so an attempt that fails is seen as
        // well.
        ++attempts;
        lastRemotePath = remotePath;
        return m_real.connect(remotePath, password);
    }
    int attempts = 0;
    std::string lastRemotePath;

private:
    ShareConnector &m_real;
};

class NetDriveTest : public SambaFixture
{
protected:
    // The share is dereferenced at once, so the letter must be bound; the caller asserts that
    // first.
    std::vector<std::string> filesOn(char letter)
    {
        std::vector<std::string> names;
        FileEntry entry;
        for (auto files = table.share(letter)->enumerate("\\"); files->next(entry);)
            names.push_back(entry.name);
        return names;
    }
};

TEST_F(NetDriveTest, ConnectBindsTheShareToTheDriveWithOrWithoutColon)
{
    putOnServer("A.TXT", "abc");
    // "Y:" meets a drive that "Y" has just bound, so connecting over a live binding has to succeed
    // too. The table is asked with the letter as given, lower case included.
    for (const char *letter : {"Y", "Y:", "z", "Z:"}) {
        EXPECT_EQ(ConnectNetDrive(drives, server->uncPath(), SambaServer::password, letter), NetOk)
            << letter;
        ASSERT_NE(table.share(letter[0]), nullptr) << letter;
        EXPECT_EQ(filesOn(letter[0]), std::vector<std::string>{"A.TXT"});
    }
}

TEST_F(NetDriveTest, OneTrailingBackslashThenOneColonAreRemoved)
{
    CountingConnector counting(connector);
    NetDrives countingDrives{table, counting};
    const std::string share = server->uncPath();
    // The backslash is taken off first and the colon second, one of each at most. So `share:\`
    // loses both, `share\:` loses just its colon because the backslash is no longer looked for,
    // and a share with two trailing backslashes keeps one.
    const struct
    {
        std::string given;
        std::string passedOn;
    } cases[] = {
        {share + "\\", share},          {share + ":", share},          {share + ":\\", share},
        {share + "\\\\", share + "\\"}, {share + "\\:", share + "\\"},
    };
    for (const auto &c : cases) {
        // The code returned is left aside; what counts here is the text that reached the
        // connector.
        ConnectNetDrive(countingDrives, c.given, SambaServer::password, "Y");
        EXPECT_EQ(counting.lastRemotePath, c.passedOn) << c.given;
    }
    EXPECT_EQ(ConnectNetDrive(drives, share + "\\", SambaServer::password, "Y"), NetOk);
    EXPECT_NE(table.share('Y'), nullptr);
}

TEST_F(NetDriveTest, FailuresGiveTheirCodeAndLeaveTheDriveUnbound)
{
    const std::string noServer = R"(\\127.0.0.1\share)"; // nothing listens on 445 there
    const struct
    {
        const char *what;
        std::string remotePath;
        std::string password;
        int code;
    } cases[] = {
        {"wrong password", server->uncPath(), "wrong", NetInvalidPassword},
        {"empty password is no password", server->uncPath(), "", NetInvalidPassword},
        {"share refused to the user", server->uncPath("closed"), SambaServer::password, NetAccessDenied},
        {"unknown share", server->uncPath("nosuch"), SambaServer::password, NetBadNetName},
        {"missing folder below the share", server->uncPath() + "\\nosuch", SambaServer::password,
         NetBadNetName},
        {"no server at the address", noServer, SambaServer::password, NetBadNetPath},
        {"host name that does not resolve", R"(\\nosuchhost.invalid\share)", SambaServer::password,
         NetBadNetPath},
        {"not a share path", R"(C:\DIR)", SambaServer::password, NetBadNetName},
    };
    for (const auto &c : cases) {
        // Each case begins with a live binding on Y. A null share afterwards therefore shows that
        // the failed connect removed it, not that the drive had been free all along.
        ASSERT_EQ(ConnectNetDrive(drives, server->uncPath(), SambaServer::password, "Y"), NetOk);
        EXPECT_EQ(ConnectNetDrive(drives, c.remotePath, c.password, "Y"), c.code) << c.what;
        EXPECT_EQ(table.share('Y'), nullptr) << c.what << ": the old binding was cancelled first";
    }
}

TEST_F(NetDriveTest, FailedAttemptsShareOneSessionUntilOneReachesItsShare)
{
    int opened = 0;
    // The session factory handed in here raises `opened`, so the test counts sessions really
    // opened, while connect may be called more often than that.
    SmbShareConnector counting(SmbShareConnector::DefaultTimeout,
                               [&](std::string user, std::string password, std::chrono::milliseconds timeout) {
                                   ++opened;
                                   return SmbSession::open(std::move(user), std::move(password), timeout);
                               });
    // Ten failures of two kinds, a missing share and an unreachable server, have to get by with a
    // single session.
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EQ(counting.connect(server->uncPath("nosuch"), SambaServer::password).code, NetBadNetName);
        EXPECT_EQ(counting.connect(R"(\\127.0.0.1\share)", SambaServer::password).code, NetBadNetPath);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(counting.connect(server->uncPath(), "wrong").code, NetInvalidPassword);
    EXPECT_EQ(opened, 2) << "another password, another session";

    // The spare session has seen its server die; it reaches the next one.
    server->kill();
    EXPECT_EQ(counting.connect(server->uncPath(), SambaServer::password).code, NetBadNetPath);
    server = std::make_unique<SambaServer>();
    putOnServer("a.txt", "a");
    ShareConnection first = counting.connect(server->uncPath(), SambaServer::password);
    ASSERT_EQ(first.code, NetOk);
    // Still 2: the session of the good password was kept through the attempt with the wrong one,
    // through the server's death and up to the new server, and now serves this first share.
    EXPECT_EQ(opened, 2);
    FileEntry entry;
    auto files = first.share->enumerate("\\");
    ASSERT_TRUE(files->next(entry));
    EXPECT_EQ(entry.name, "a.txt");

    // `first` is still in scope and holds its share, so its session is not free for this connect.
    ShareConnection second = counting.connect(server->uncPath(), SambaServer::password);
    ASSERT_EQ(second.code, NetOk);
    EXPECT_EQ(opened, 3) << "a connected share keeps its session to itself";
}

TEST_F(NetDriveTest, OverlongTextsAndBadDrivesAreRefusedBeforeAnyConnection)
{
    CountingConnector counting(connector);
    NetDrives countingDrives{table, counting};
    const std::string share = server->uncPath();
    // Fills the path up to exactly the limit: the share, one backslash, and as many d's as are
    // left. With a share of 20 characters and a limit of 255 that makes 20 + 1 + 234.
    const std::string longFolder =
        share + "\\" + std::string(MaxNetRemotePathLength - share.size() - 1, 'd');
    ASSERT_EQ(longFolder.size(), MaxNetRemotePathLength);
    const std::string longestPassword(MaxNetPasswordLength, 'p');
    // Each row breaks one rule and keeps the others, so the code returned can be traced to that
    // rule.
    const struct
    {
        const char *what;
        std::string remotePath;
        std::string password;
        std::string letter;
        int code;
    } cases[] = {
        {"password over 64", share, longestPassword + "p", "Y", NetInvalidParameter},
        {"remote path over 255", longFolder + "d", SambaServer::password, "Y", NetInvalidParameter},
        {"no drive name", share, SambaServer::password, "", NetBadDevice},
        {"drive other than Y and Z", share, SambaServer::password, "Q", NetBadDevice},
        {"drive name with more after it", share, SambaServer::password, "Y:\\", NetBadDevice},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectNetDrive(countingDrives, c.remotePath, c.password, c.letter), c.code) << c.what;
    EXPECT_EQ(counting.attempts, 0);

    // At the limits the texts are handed over whole (and the server answers).
    EXPECT_EQ(ConnectNetDrive(countingDrives, share, longestPassword, "Y"), NetInvalidPassword);
    // One character over the limit as given, yet accepted: the trailing backslash is removed
    // before the length is measured, so 256 characters come in and 255 are passed on. The same
    // folder with a "d" added was refused above.
    EXPECT_EQ(ConnectNetDrive(countingDrives, longFolder + "\\", SambaServer::password, "Y"),
              NetBadNetName);
    EXPECT_EQ(counting.lastRemotePath, longFolder);
    EXPECT_EQ(counting.attempts, 2);
}

TEST_F(NetDriveTest, DropCancelsTheBindingAndIgnoresAnEmptyDrive)
{
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath(), SambaServer::password, "Z"), NetOk);
    // Dropping the free drive Y must leave the binding of Z alone.
    DropNetDrive(table, "Y");
    EXPECT_NE(table.share('Z'), nullptr);
    DropNetDrive(table, "Z:");
    EXPECT_EQ(table.share('Z'), nullptr);
    // Z is free by now and Q is not one of the network drives; both calls have to return without
    // an error.
    DropNetDrive(table, "Z");
    DropNetDrive(table, "Q");
    EXPECT_EQ(table.share('Z'), nullptr);
}

TEST_F(NetDriveTest, MapShowsTheErrorBoxOnlyWhenAskedTo)
{
    // The same failure is produced twice, first without and then with the flag, so the flag alone
    // accounts for the beep and the box.
    EXPECT_FALSE(MapNetDrive(drives, prompter, false, server->uncPath(), "wrong", "Y"));
    EXPECT_EQ(prompter.beeps, 0);
    EXPECT_TRUE(prompter.shown.empty());

    EXPECT_FALSE(MapNetDrive(drives, prompter, true, server->uncPath(), "wrong", "Y"));
    EXPECT_EQ(prompter.beeps, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Error);
    EXPECT_EQ(prompter.shown[0].text, cp1251Text(u"СЕТЕВАЯ ОШИБКА : НЕ КОРРЕКТНЫЙ ПАРОЛЬ"));

    EXPECT_TRUE(MapNetDrive(drives, prompter, true, server->uncPath(), SambaServer::password, "Y"));
    // Still the one box of the failure before: a success shows nothing, even with the flag set.
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(table.share('Y'), nullptr);
}

TEST(NetErrorBox, ShowsTheMessageOfEachCodeAfterABeep)
{
    const struct
    {
        int code;
        const char16_t *message;
    } cases[] = {
        {5, u"ОТКАЗАНО В ДОСТУПЕ"},
        {8, u"НЕ хватает памяти"},
        {50, u"СЕТЕВЫЕ функции НЕ поддерживаются"},
        {59, u"СЕТЕВАЯ ОШИБКА"},
        {67, u"НЕ КОРРЕКТНОЕ СЕТЕВОЕ ИМЯ КОМПЬЮТЕРА"},
        {85, u"СОЕДИНЕНИЕ УЖЕ СУЩЕСТВУЕТ"},
        {86, u"НЕ КОРРЕКТНЫЙ ПАРОЛЬ"},
        {87, u"НЕ КОРРЕКТНЫЙ ВИРТУАЛЬНЫЙ ДИСК ИЛИ СЕТЕВОЕ ИМЯ"},
        {487, u"НЕ КОРРЕКТНЫЙ УКАЗАТЕЛЬ"},
        {1200, u"НЕ КОРРЕКТНОЕ ИМЯ ВИРТУАЛЬНОГО ДИСКА"},
        {2250, u"НЕ УДАЧНАЯ ПОПЫТКА СЕТЕВОГО СОЕДИНЕНИЯ"},
        {2401, u"НА ЗАДАННОМ ВИРТУАЛЬНОМ ДИСКЕ ОТКРЫТ ФАЙЛ"},
        {53, u"???"},
        {-1, u"???"},
    };
    for (const auto &c : cases) {
        // A new prompter for each code lets the counts of beeps and boxes start at zero.
        ScriptedPrompter prompter;
        ShowNetError(prompter, c.code);
        EXPECT_EQ(prompter.beeps, 1) << c.code;
        ASSERT_EQ(prompter.shown.size(), 1u) << c.code;
        EXPECT_EQ(prompter.shown[0].kind, Kind::Error);
        EXPECT_EQ(prompter.shown[0].text, cp1251Text(u"СЕТЕВАЯ ОШИБКА : ") + cp1251Text(c.message))
            << c.code;
    }
    // Code 0 means success and must stay without beep or box.
    ScriptedPrompter silent;
    ShowNetError(silent, 0);
    EXPECT_EQ(silent.beeps, 0);
    EXPECT_TRUE(silent.shown.empty());
}

TEST(SmbConnectTimeout, AServerThatNeverAnswersEndsInAnErrorWithinTheTimeout)
{
    // Accepts the connection (the kernel does) but never says a word.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 445 lies below 1024, so on Linux the bind normally needs root or the matching
    // capability; without it the assertion below fails.
    address.sin_port = htons(445);
    inet_pton(AF_INET, "127.0.3.9", &address.sin_addr);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    const std::chrono::milliseconds timeout(2000);
    SmbShareConnector connector(timeout);
    // The steady clock does not jump when the system time is changed during the wait.
    const auto start = std::chrono::steady_clock::now();
    const ShareConnection connection = connector.connect(R"(\\127.0.3.9\share)", "any");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    close(listener);

    EXPECT_EQ(connection.code, NetBadNetPath);
    EXPECT_EQ(connection.share, nullptr);
    // Allows 8 seconds for a timeout of 2: the test asks that the wait ends, not that it ends on
    // the dot.
    EXPECT_LT(elapsed, 4 * timeout);
}

} // namespace
} // namespace zolvarin::test
