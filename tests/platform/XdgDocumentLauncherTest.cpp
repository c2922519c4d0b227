#include "platform/XdgDocumentLauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

namespace zolvarin::test {
namespace {

// The launcher with a stand-in for xdg-open; the code of a failure, once the
// launched program has ended.
std::optional<int> failureOf(const QString &program, std::string *commandLine = nullptr)
{
    XdgDocumentLauncher launcher(program);
    std::optional<int> failure;
    launcher.open("/tmp/log.txt", [&](int code, const std::string &line) {
        failure = code;
        if (commandLine)
            *commandLine = line;
    });
    QElapsedTimer waited;
    waited.start();
    auto running = [&launcher] {
        for (const QProcess *process : launcher.findChildren<QProcess *>()) {
            if (process->state() != QProcess::NotRunning)
                return true;
        }
        return false;
    };
    while (waited.elapsed() < 5000 && running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // What the ended process signalled arrives with the next dispatches.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return failure;
}

TEST(XdgDocumentLauncherTest, ReportsTheExitCodeOfAFailedLaunchOnly)
{
    EXPECT_EQ(failureOf(QStringLiteral("true")), std::nullopt);

    std::string commandLine;
    EXPECT_EQ(failureOf(QStringLiteral("false"), &commandLine), 1);
    EXPECT_EQ(commandLine, "false \"/tmp/log.txt\"");

    EXPECT_EQ(failureOf(QStringLiteral("/no/such/launcher")), 2);
}

} // namespace
} // namespace zolvarin::test
