#pragma once

class QObject;

namespace zolvarin {

class ProgramEnd;

// Makes the system's requests to end the program (SIGTERM, SIGINT, SIGHUP and
// the end of the desktop session) end it through `end`, which closes the open
// boxes, cuts a run short and saves everything. Set up before the windows are
// built, so that a request during start-up waits for it instead of killing
// the program; the watch lives as long as `owner`.
void EndOnShutdownRequests(ProgramEnd &end, QObject &owner);

} // namespace zolvarin
