#include "smb/ShareCopyWorker.h"
#include "smb/ShareFolderNotice.h"
#include "platform/SystemClock.h"
#include "platform/XdgDocumentLauncher.h"
#include "settings/CommandLine.h"
#include "settings/DataFolder.h"
#include "settings/ProgramEnd.h"
#include "ui/ShutdownRequests.h"
#include "ui/TForm1.h"
#include "ui/ZolvarinApplication.h"

#include <cstdio>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral("zolvarin");
const QString kDescription = QStringLiteral(u"Zolvarin: каналы обмена файлами между папками.");

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    if (zolvarin::IsShareWatchCall(argc, argv))
        return zolvarin::WatchShareFolder(STDIN_FILENO, STDOUT_FILENO);
    if (zolvarin::IsShareCopyCall(argc, argv))
        return zolvarin::ServeShareCopies(STDIN_FILENO);
    // The title of the application and of its main window, and the name of
    // the per-user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Zolvarin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZOLVARIN_VERSION_TEXT));

    // Help and version are answered before the display is opened, so they
    // work without one. Qt's own options (-platform ...) are known only to
    // the application object: the line is read again once it exists.
    const zolvarin::CommandLine early =
        zolvarin::ReadCommandLine(argumentsOf(argc, argv), kProgram, kDescription);
    if (early.outcome == zolvarin::CommandLine::Outcome::Shown)
        return zolvarin::FinishCommandLine(early);

    zolvarin::ZolvarinApplication app(argc, argv);

    // Watched before anything is built: a signal during start-up closes the
    // program once start-up is done. The exit is queued, so that it also
    // holds when it comes before the event loop runs.
    zolvarin::ProgramEnd programEnd(app.prompter(), [&app](int status) {
        QMetaObject::invokeMethod(
            &app, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    });
    zolvarin::EndOnShutdownRequests(programEnd, app);

    const zolvarin::CommandLine line =
        zolvarin::ReadCommandLine(app.arguments(), kProgram, kDescription);
    if (line.outcome != zolvarin::CommandLine::Outcome::Run)
        return zolvarin::FinishCommandLine(line);
    const zolvarin::DataFolder folder =
        zolvarin::ChooseDataFolder(line.dir, {}, QCoreApplication::applicationDirPath());
    if (folder.appDir.empty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(kProgram), folder.error.toUtf8().constData());
        return zolvarin::CannotStartStatus;
    }

    zolvarin::SystemClock clock;
    zolvarin::XdgDocumentLauncher launcher;
    zolvarin::TForm1 form1(
        {app.prompter(), clock, launcher, folder.appDir, QCoreApplication::applicationFilePath()});
    form1.show();
    programEnd.startupFinished(form1.scanEngine(), [&form1] { form1.FormCloseQuery(); });
    return app.exec();
}
