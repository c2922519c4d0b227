#include "ui/ShutdownRequests.h"

#include "settings/ProgramEnd.h"
#include "settings/TerminationSignals.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace zolvarin {

void EndOnShutdownRequests(ProgramEnd &end, QObject &owner)
{
    auto *terminationSignals = new TerminationSignals(&owner);
    QObject::connect(terminationSignals, &TerminationSignals::received, &owner,
                     [&end] { end.request(); });
#ifndef QT_NO_SESSIONMANAGER
    // The end of the session is never refused: it ends the program as a
    // signal does.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, &owner,
        [&end](QSessionManager &) { end.request(); }, Qt::DirectConnection);
#endif
}

} // namespace zolvarin
