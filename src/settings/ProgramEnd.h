#pragma once

#include "platform/Prompter.h"
#include "scan/ScanEngine.h"

#include <functional>

namespace zolvarin {

// Ends the program when the system asks (a termination signal, the end of the
// desktop session), whatever it is doing: every open box is closed with its
// negative answer, a cycle or run under way is cut short, and then the close
// sequence runs. A close that fails does not keep the program: its error goes
// to standard error and the exit status is 1.
class ProgramEnd
{
public:
    // `exit` leaves the front end's event loop with the status.
    ProgramEnd(Prompter &prompter, std::function<void(int status)> exit);

    // A request before start-up has finished waits for it.
    void request();

    // The program is up: the scan that a request cuts short and the close
    // sequence it then runs.
    void startupFinished(ScanEngine &scan, std::function<void()> closeSequence);

private:
    void close();

    Prompter &m_prompter;
    std::function<void(int status)> m_exit;
    ScanEngine *m_scan = nullptr;
    std::function<void()> m_closeSequence;
    bool m_requested = false;
    bool m_closed = false;
};

} // namespace zolvarin
