#pragma once

#include "netdrive/NetDrive.h"
#include "platform/DriveTable.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "smb/SmbShareConnector.h"

namespace zolvarin {

// The program's one way to files: local folders, and the shares that the
// network drive routines bind to Y: and Z:, seen by the sweeps through the
// same drive table.
class FileAccess
{
public:
    FileSystem &fileSystem() { return m_router; }
    NetDrives &netDrives() { return m_netDrives; }
    // The settle rule of every source, local and on shares: its time is a
    // setting, and a run learns from it when a file passed over would settle.
    SettleLooks &settleLooks() { return *m_settleLooks; }

private:
    std::shared_ptr<SettleLooks> m_settleLooks = std::make_shared<SettleLooks>();
    DriveTable m_drives;
    SmbShareConnector m_connector{SmbShareConnector::DefaultTimeout, &SmbSession::open, m_settleLooks};
    LocalFileSystem m_local{m_settleLooks};
    FileSystemRouter m_router{m_drives, m_local};
    NetDrives m_netDrives{m_drives, m_connector};
};

} // namespace zolvarin
