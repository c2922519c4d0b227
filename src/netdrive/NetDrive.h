#pragma once

#include "platform/DriveTable.h"
#include "platform/Prompter.h"
#include "platform/ShareConnector.h"

#include <string>

namespace zolvarin {

// What stands in for the system's network provider: the table of Y: and Z:
// and the way a share is reached.
struct NetDrives
{
    DriveTable &table;
    ShareConnector &connector;
};

// Longest texts the provider takes; longer ones are refused, never cut.
constexpr std::size_t MaxNetPasswordLength = 64;
constexpr std::size_t MaxNetRemotePathLength = 255;

// The network folder as ConnectNetDrive connects it: a last backslash or
// colon taken off.
std::string ConnectedNetPath(std::string remotePath);

// Binds the network folder to the drive ("Y" or "Y:"), after cancelling
// whatever the drive had; the network error code, 0 on success.
int ConnectNetDrive(NetDrives &drives, std::string remotePath, const std::string &password,
                    const std::string &letter);

// True when the folder is now bound to the drive; with `showDetails` a
// failure is shown in the network error box.
bool MapNetDrive(NetDrives &drives, Prompter &prompter, bool showDetails, const std::string &remotePath,
                 const std::string &password, const std::string &letter);

// Cancels whatever is bound to the drive; nothing bound is no error.
void DropNetDrive(DriveTable &table, const std::string &letter);

// The error beep and the box "СЕТЕВАЯ ОШИБКА : " with the code's message;
// nothing for 0.
void ShowNetError(Prompter &prompter, int code);

} // namespace zolvarin
