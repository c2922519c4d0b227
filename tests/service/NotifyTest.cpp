/*
 * Runs the service as a process against a socket that plays the service manager, and checks the
 * datagrams it sends about readiness, status, watchdog and stopping. The socket is bound before
 * the service starts, so that the first message has somewhere to go. Received messages are kept,
 * so a check can still find one that arrived earlier. The second test also has another holder of
 * the folder lock, which must let go before the service scans.
 */
#include "ServiceFixture.h"

#include "platform/FolderLock.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

// The service manager's end of the notify protocol: a datagram socket at a
// path, or at an abstract name written with a leading "@".
class FakeNotifySocket
{
public:
    explicit FakeNotifySocket(const std::string &address)
    {
        // Non-blocking, so that reading an empty queue returns at once instead of hanging the
        // test; close-on-exec, so that the service started later does not inherit this end.
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        std::memcpy(name.sun_path, address.data(), address.size());
        // Linux marks an abstract name by a zero first byte; the "@" is only its written form.
        if (name.sun_path[0] == '@')
            name.sun_path[0] = '\0';
        // Counts just the bytes of the address. In an abstract name trailing zeros are part of the
        // name, so passing the size of the whole structure would bind a different one.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + address.size());
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr *>(&name), length), 0) << address;
    }
    ~FakeNotifySocket() { ::close(m_fd); }

    // Every message received so far, in order.
    const std::vector<std::string> &messages()
    {
        char buffer[4096];
        // Each recv takes one whole datagram, so one entry is one message. The loop ends when recv
        // returns -1 because nothing is waiting.
        for (ssize_t got; (got = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0;)
            m_messages.emplace_back(buffer, std::size_t(got));
        return m_messages;
    }

    int count(const std::string &part)
    {
        return int(std::count_if(messages().begin(), messages().end(), [&](const std::string &message) {
            return message.find(part) != std::string::npos;
        }));
    }

private:
    int m_fd = -1;
    std::vector<std::string> m_messages;
};

class NotifyTest : public ServiceFixture
{};

TEST_F(NotifyTest, TellsTheServiceManagerItIsReadyHowItGoesAndThatItStops)
{
    const struct
    {
        const char *what;
        std::string address;
        std::string watchdogPid; // the process the manager watches, when it says
        bool watched;
    } cases[] = {
        {"a socket at a path, watched", files.path("notify"), {}, true},
        {"an abstract socket, watched", "@zolvarin-notify-" + std::to_string(::getpid()), {}, true},
        {"the watchdog is for another process", files.path("notify2"), "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        data.write("in/a.txt", "a");
        data.makeFolder("out");
        // Clears the copy made by the case before; with it in place the first cycle would not have
        // one file to copy, as the outcome below expects.
        std::remove(data.path("out/a.txt").c_str());
        writeFolder({{"copy", true, definition("0", "in", "out")}});
        FakeNotifySocket manager(c.address);
        // The watchdog time is in microseconds, so 200000 is a fifth of a second.
        std::vector<std::string> environment{"NOTIFY_SOCKET=" + c.address, "WATCHDOG_USEC=200000"};
        if (!c.watchdogPid.empty())
            environment.push_back("WATCHDOG_PID=" + c.watchdogPid);
        ServiceProcess service(inFolder(), environment);

        ASSERT_TRUE(Eventually([&] { return !manager.messages().empty(); })) << service.errorOutput();
        const std::string ready = "READY=1\nSTATUS=" + cp1251ToUtf8(cp1251Text(u"Следующий цикл в "));
        // The prefix test demands that readiness and the next cycle's time come together, in the
        // very first datagram.
        EXPECT_EQ(manager.messages().front().rfind(ready, 0), 0u) << manager.messages().front();
        const std::string outcome = cp1251ToUtf8(
            cp1251Text(u"последний цикл: каналов 1, скопировано файлов 1, перемещено 0, ошибок 0"));
        // The first status comes with READY=1, so a second one means that the service has reported
        // again since.
        EXPECT_TRUE(Eventually([&] { return manager.count("STATUS=") >= 2; }));
        EXPECT_EQ(manager.count(outcome), 1) << "the first cycle copied the one file";
        if (c.watched) {
            EXPECT_TRUE(Eventually([&] { return manager.count("WATCHDOG=1") >= 3; }));
        }

        service.signal(SIGTERM);
        // Waiting for the exit first means that all the service sent is already queued, so the
        // exact counts below, zero included, are final.
        EXPECT_EQ(service.wait(), 0);
        EXPECT_EQ(manager.count("STOPPING=1"), 1);
        EXPECT_EQ(manager.count("READY=1"), 1);
        if (!c.watched) {
            EXPECT_EQ(manager.count("WATCHDOG=1"), 0);
        }
    }
}

TEST_F(NotifyTest, WhileAnotherProgramScansTheFolderItWaitsAndScansOnceThatOneLetsGo)
{
    data.makeFolder("out");
    writeFolder({{"copy", true, definition("0", "in", "out")}});
    const struct
    {
        const char *what;
        bool stops; // the scanner stops and stays, or it ends
    } cases[] = {{"a scanner that stops", true}, {"a scanner that ends", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves the source empty until the lock is free, so the copy awaited below can come only
        // from a scan after that.
        std::remove(data.path("in/a.txt").c_str());
        FolderLock stopping(files.path("Zolvarin.lock"));
        std::optional<ServiceProcess> ending;
        pid_t scanner = ::getpid();
        if (c.stops) {
            // Here the test process holds the lock itself, which is why its own PID is the one
            // expected in the waiting status.
            ASSERT_TRUE(stopping.take().held);
        } else {
            ending.emplace(std::vector<std::string>{"--dir", files.path(), "--no-wait"});
            // The other scanner must hold the folder before the service under test starts, or that
            // one could take it first.
            ASSERT_TRUE(ending->waitUntilScanning()) << ending->errorOutput();
            scanner = ending->pid();
        }
        const std::string address = files.path(std::string("notify-") + (c.stops ? "stop" : "end"));
        FakeNotifySocket manager(address);
        ServiceProcess service(inFolder(), {"NOTIFY_SOCKET=" + address});

        // Readiness is reported even while waiting, and the status names the folder and the PID of
        // the program that holds it.
        const std::string waiting =
            "READY=1\nSTATUS=" + cp1251ToUtf8(cp1251Text(u"Ждёт: каналы папки ")) + files.path() + "/"
            + cp1251ToUtf8(cp1251Text(u" сканирует другая программа Zolvarin (PID "))
            + std::to_string(scanner) + ")";
        ASSERT_TRUE(Eventually([&] { return manager.count(waiting) == 1; }))
            << (manager.messages().empty() ? service.errorOutput() : manager.messages().front());

        if (c.stops) {
            stopping.release();
        } else {
            ending->signal(SIGTERM);
            EXPECT_EQ(ending->wait(), 0);
        }
        EXPECT_TRUE(service.waitUntilScanning()) << service.errorOutput();
        data.write("in/a.txt", "a");
        EXPECT_TRUE(Eventually([&] { return data.exists("out/a.txt"); })) << service.errorOutput();
        EXPECT_GE(manager.count(cp1251ToUtf8(cp1251Text(u"STATUS=Следующий цикл в "))), 1);
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(), 0);
        // Otherwise the next case would find this file and pass before its service had copied
        // anything.
        std::remove(data.path("out/a.txt").c_str());
    }
}

} // namespace
} // namespace zolvarin::test
