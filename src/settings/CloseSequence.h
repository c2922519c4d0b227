#pragma once

#include "platform/DriveTable.h"
#include "scan/ScanEngine.h"
#include "settings/SettingsControls.h"
#include "settings/SharedFolder.h"

#include <string>

namespace zolvarin {

// What the close sequence stops, saves and lets go of.
struct CloseParts
{
    ScanEngine &scan;
    TimerSwitch &timer;
    // Saves the channel list, merging what another program saved meanwhile.
    SharedFolder &folder;
    const SettingsControls &settings;
    DriveTable &drives;
    // The program's folder, ending with its separator.
    const std::string &appDir;
};

// Presses Stop, switches the timer off, saves the channel list and then the
// settings, and drops Y: and Z:. Nothing is asked. A save that fails ends the
// sequence with its error, and the timer is switched on again so that the
// program goes on as before the close, with Stop pressed.
void CloseSequence(const CloseParts &parts);

} // namespace zolvarin
