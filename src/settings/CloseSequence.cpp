/*
 * Ends scanning before saving, and drops the drives only once both saves have succeeded.
 */
#include "settings/CloseSequence.h"

#include "netdrive/NetDrive.h"
#include "settings/SettingsFile.h"

namespace zolvarin {

void CloseSequence(const CloseParts &parts)
{
    parts.scan.stop();
    parts.timer.switchOff();
    try {
        parts.folder.saveChannelList();
        // When this throws, the channel list has already been saved.
        SaveSettings(parts.appDir, parts.settings);
    } catch (...) {
        parts.timer.switchOn();
        throw;
    }
    DropNetDrive(parts.drives, "Y");
    DropNetDrive(parts.drives, "Z");
}

} // namespace zolvarin
