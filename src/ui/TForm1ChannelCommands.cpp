#include "ui/TForm1.h"

namespace zolvarin {

// Each command refuses during a scan. What it does beyond that arrives with
// its own subsystem: the access check (N3), the run of one channel (N14) and
// the channel list commands (N5, N1, N2, N6).

void TForm1::N3Click()
{
    refusedWhileScanning(Refusal::StopFirst);
}

void TForm1::N14Click()
{
    refusedWhileScanning(Refusal::StopScanFirst);
}

void TForm1::N5Click()
{
    refusedWhileScanning(Refusal::StopFirst);
}

void TForm1::N1Click()
{
    refusedWhileScanning(Refusal::StopFirst);
}

void TForm1::N2Click()
{
    refusedWhileScanning(Refusal::StopFirst);
}

void TForm1::N6Click()
{
    refusedWhileScanning(Refusal::StopFirst);
}

} // namespace zolvarin
