/*
 * Runs the command-line program from its arguments to its exit status. The arguments are read
 * first, then the data folder is chosen from them, then the folder's owner is settled, and
 * CtlProgram gets the results of these steps. Each step can end the run early with its own status.
 */
#include "ctl/CtlCommandLine.h"
#include "ctl/CtlProgram.h"
#include "ctl/FolderOwner.h"
#include "settings/DataFolder.h"
#include "smb/ShareCopyWorker.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Tested before QCoreApplication is built: a share copy call talks over standard input and
    // uses none of the set-up below.
    if (zolvarin::IsShareCopyCall(argc, argv))
        return zolvarin::ServeShareCopies(STDIN_FILENO);
    QCoreApplication app(argc, argv);
    // The window's name: the same per-user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Zolvarin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZOLVARIN_VERSION_TEXT));

    const zolvarin::CtlCommandLine line = zolvarin::ReadCtlCommandLine(app.arguments());
    if (line.outcome == zolvarin::CtlCommandLine::Outcome::Shown) {
        std::fputs(line.text.toUtf8().constData(), stdout);
        return 0;
    }
    if (line.outcome == zolvarin::CtlCommandLine::Outcome::Unreadable) {
        std::fprintf(stderr, "%s\n", line.text.toUtf8().constData());
        return zolvarin::BadRequestStatus;
    }

    // A service's $STATE_DIRECTORY is not this program's: the folder is
    // given, or it is the window's.
    const zolvarin::DataFolder folder =
        zolvarin::ChooseDataFolder(line.dir, QString(), QCoreApplication::applicationDirPath());
    if (folder.appDir.empty()) {
        zolvarin::ReportError(folder.error);
        return zolvarin::BadRequestStatus;
    }
    // An empty text means go on; a refusal ends the run with status 1 before CtlProgram is
    // constructed.
    if (const QString refusal = zolvarin::BecomeFolderOwner(folder.appDir); !refusal.isEmpty()) {
        zolvarin::ReportError(refusal);
        return 1;
    }
    return zolvarin::CtlProgram(line, folder.appDir).run();
}
