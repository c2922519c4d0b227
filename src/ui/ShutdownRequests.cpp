#include "ui/ShutdownRequests.h"

#include "settings/TerminationSignals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

namespace zolvarin {

void CloseOnShutdownRequests(QWidget &mainWindow)
{
    auto *terminationSignals = new TerminationSignals(&mainWindow);
    QObject::connect(terminationSignals, &TerminationSignals::received, &mainWindow,
                     [&mainWindow] { mainWindow.close(); });
#ifndef QT_NO_SESSIONMANAGER
    // Runs while the session manager waits; the close may show an error box.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, &mainWindow,
        [&mainWindow](QSessionManager &manager) {
            manager.allowsInteraction();
            if (!mainWindow.close())
                manager.cancel();
        },
        Qt::DirectConnection);
#endif
}

} // namespace zolvarin
