#include "ui/TForm1.h"

namespace zolvarin {

// The log commands arrive with the activity log. They carry no scan guard:
// their controls sit on the "Настройка" page, which a scan keeps closed.

void TForm1::SpeedButton2Click() {}

void TForm1::SpeedButton3Click() {}

void TForm1::N11Click() {}

} // namespace zolvarin
