/*
 * Binds shares to drive letters and reports failures as network error codes. MapNetDrive wraps
 * ConnectNetDrive, which trims the path, empties the drive, checks its arguments and only then
 * asks the connector for a share. The table takes ownership of that share on success.
 */
#include "netdrive/NetDrive.h"

#include "netdrive/NetErrorText.h"
#include "platform/NetErrorCodes.h"

namespace zolvarin {

namespace {

std::string driveName(const std::string &letter)
{
    return letter.empty() || letter.back() == ':' ? letter : letter + ':';
}

// The drive's letter when the name is one of the table's drives, else 0.
char boundLetter(const std::string &letter)
{
    // "Y" and "Y:" both give 'Y'; "YY" becomes "YY:", three characters long, and gives 0.
    const std::string name = driveName(letter);
    return name.size() == 2 && DriveTable::isDriveLetter(name[0]) ? name[0] : '\0';
}

void removeLast(std::string &text, char ch)
{
    if (!text.empty() && text.back() == ch)
        text.pop_back();
}

} // namespace

std::string ConnectedNetPath(std::string remotePath)
{
    // The backslash goes first, so "DIR:\" loses both characters, while "DIR\:" loses only the
    // colon. At most one of each is removed.
    removeLast(remotePath, '\\');
    removeLast(remotePath, ':');
    return remotePath;
}

int ConnectNetDrive(NetDrives &drives, std::string remotePath, const std::string &password,
                    const std::string &letter)
{
    remotePath = ConnectedNetPath(std::move(remotePath));
    // This comes before the checks, so a refused or failed call also leaves the drive unbound.
    DropNetDrive(drives.table, letter);

    // The path is measured after trimming: 256 bytes ending in one backslash pass as 255.
    if (password.size() > MaxNetPasswordLength || remotePath.size() > MaxNetRemotePathLength)
        return NetInvalidParameter;
    const char drive = boundLetter(letter);
    if (!drive)
        return NetBadDevice;
    ShareConnection connection = drives.connector.connect(remotePath, password);
    if (connection.code == NetOk)
        drives.table.bind(drive, std::move(connection.share));
    return connection.code;
}

bool MapNetDrive(NetDrives &drives, Prompter &prompter, bool showDetails, const std::string &remotePath,
                 const std::string &password, const std::string &letter)
{
    const int code = ConnectNetDrive(drives, remotePath, password, letter);
    if (code == NetOk)
        return true;
    if (showDetails)
        ShowNetError(prompter, code);
    return false;
}

void DropNetDrive(DriveTable &table, const std::string &letter)
{
    if (const char drive = boundLetter(letter))
        table.unbind(drive);
}

void ShowNetError(Prompter &prompter, int code)
{
    if (code == NetOk)
        return;
    prompter.errorBeep();
    prompter.error(NetErrorBoxText(code));
}

} // namespace zolvarin
