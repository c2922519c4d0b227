#pragma once

class QWidget;

namespace zolvarin {

// Makes the system's requests to end the program (SIGTERM, SIGINT, SIGHUP and
// the end of the desktop session) close the main window as its close box
// does, so the same close sequence saves everything. A close that fails
// keeps the program running, and cancels the end of the session where the
// session allows that.
void CloseOnShutdownRequests(QWidget &mainWindow);

} // namespace zolvarin
