#pragma once

#include "netdrive/NetDrive.h"
#include "platform/DriveTable.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "smb/ShareCopyWorkers.h"
#include "smb/SmbShareConnector.h"
#include "transfer/LocalCopyThreads.h"

#include <QCoreApplication>
#include <QFile>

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
    // Copy workers started from `program` (this program's executable when
    // not given), as many per sweep as `workers` says when the sweep
    // begins, judging sources by these looks.
    ShareCopySetup shareCopies(std::function<int()> workers, std::string program = runningProgram())
    {
        return {std::move(program), std::move(workers), m_settleLooks.get()};
    }
    // Threads that copy local files beside a sweep: the local file system
    // may be used from them.
    static int localCopyThreads() { return LocalCopyThreads::kThreadsBesideSweep; }

private:
    static std::string runningProgram()
    {
        return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    }

    std::shared_ptr<SettleLooks> m_settleLooks = std::make_shared<SettleLooks>();
    DriveTable m_drives;
    SmbShareConnector m_connector{SmbShareConnector::DefaultTimeout, &SmbSession::open, m_settleLooks};
    LocalFileSystem m_local{m_settleLooks};
    FileSystemRouter m_router{m_drives, m_local};
    NetDrives m_netDrives{m_drives, m_connector};
};

} // namespace zolvarin
