#include "ui/TForm1.h"

namespace zolvarin {

// Refused during a scan, so the options cannot change under it. Saving the
// settings on the way back to "Работа" and the log size on the way to
// "Настройка" arrive with the settings file and the activity log.
bool TForm1::TN1Change(int)
{
    return !refusedWhileScanning(Refusal::StopFirst);
}

// The restore of the design sizes arrives with the window's own commands.
void TForm1::N15Click() {}

// The about box arrives with the window's own commands.
void TForm1::SpeedButton1Click()
{
    refusedWhileScanning(Refusal::StopFirst);
}

} // namespace zolvarin
