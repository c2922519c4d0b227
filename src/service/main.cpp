/*
 * Runs the scanner as a windowless process. Two special invocations are answered first; otherwise
 * the command line is read, a data folder is chosen, and the service is built on it and runs in
 * Qt's event loop. A stage that cannot go on ends the process with its own exit status.
 */
#include "smb/ShareCopyWorker.h"
#include "smb/ShareFolderNotice.h"
#include "service/ServiceProgram.h"
#include "settings/CommandLine.h"
#include "settings/DataFolder.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (zolvarin::IsShareWatchCall(argc, argv))
        return zolvarin::WatchShareFolder(STDIN_FILENO, STDOUT_FILENO);
    if (zolvarin::IsShareCopyCall(argc, argv))
        return zolvarin::ServeShareCopies(STDIN_FILENO);
    QCoreApplication app(argc, argv);
    // The window's name: the same per-user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Zolvarin"));
    // Name and version must be set before the calls below: ReadCommandLine prints the version, and
    // Qt derives the per-user folder from the name.
    QCoreApplication::setApplicationVersion(QStringLiteral(ZOLVARIN_VERSION_TEXT));

    const QString program = QStringLiteral("zolvarin-service");
    const QCommandLineOption noWait(
        QStringLiteral("no-wait"),
        QStringLiteral(u"Не ждать, пока папку сканирует другая программа: сразу завершиться с кодом 3."));
    const zolvarin::CommandLine line = zolvarin::ReadCommandLine(
        app.arguments(), program,
        QStringLiteral(u"Zolvarin без окна: сканирует каналы папки с периодом из её настроек."),
        {noWait});
    if (line.outcome == zolvarin::CommandLine::Outcome::Unreadable) {
        // The journal reads a leading "<3>" as the priority "error", so this text is not left to
        // FinishCommandLine, which prints without it.
        std::fprintf(stderr, "<3>%s\n", line.text.toUtf8().constData());
        return zolvarin::CannotStartStatus;
    }
    if (line.outcome == zolvarin::CommandLine::Outcome::Shown)
        return zolvarin::FinishCommandLine(line);

    const zolvarin::DataFolder folder = zolvarin::ChooseDataFolder(
        line.dir, qEnvironmentVariable("STATE_DIRECTORY"), QCoreApplication::applicationDirPath());
    if (folder.appDir.empty()) {
        std::fprintf(stderr, "<3>%s: %s\n", qPrintable(program), folder.error.toUtf8().constData());
        return zolvarin::CannotStartStatus;
    }

    zolvarin::ServiceProgram service(folder.appDir,
                                     line.switches.contains(noWait.names().constFirst())
                                         ? zolvarin::ServiceProgram::WhenTaken::Exit
                                         : zolvarin::ServiceProgram::WhenTaken::StandBy);
    // An empty optional means the scan has started; a status of 0 would still end the process
    // here.
    if (const std::optional<int> status = service.start())
        return *status;
    return app.exec();
}
