#include "platform/Encoding.h"
#include "platform/SystemClock.h"
#include "platform/XdgDocumentLauncher.h"
#include "settings/ProgramEnd.h"
#include "ui/AppDir.h"
#include "ui/ShutdownRequests.h"
#include "ui/TForm1.h"
#include "ui/ZolvarinApplication.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    zolvarin::ZolvarinApplication app(argc, argv);
    // The title of the application and of its main window.
    QApplication::setApplicationName(QStringLiteral("Zolvarin"));

    // Watched before anything is built: a signal during start-up closes the
    // program once start-up is done. The exit is queued, so that it also
    // holds when it comes before the event loop runs.
    zolvarin::ProgramEnd programEnd(app.prompter(), [&app](int status) {
        QMetaObject::invokeMethod(
            &app, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    });
    zolvarin::EndOnShutdownRequests(programEnd, app);

    const std::optional<std::string> appDir = zolvarin::executableFolder();
    if (!appDir) {
        // The list and settings files are named in Windows-1251 beside the program.
        app.prompter().error(zolvarin::cp1251Text(
            QStringLiteral(u"Имя папки программы содержит символы, которых нет в кодировке "
                           u"Windows-1251. Перенесите программу в другую папку.")));
        return EXIT_FAILURE;
    }

    zolvarin::SystemClock clock;
    zolvarin::XdgDocumentLauncher launcher;
    zolvarin::TForm1 form1({app.prompter(), clock, launcher, *appDir});
    form1.show();
    programEnd.startupFinished(form1.scanEngine(), [&form1] { form1.FormCloseQuery(); });
    return app.exec();
}
