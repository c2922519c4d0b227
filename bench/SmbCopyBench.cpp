// Copies between a share and a local folder through the share back end and
// the program's own copy, and prints the elapsed seconds, the connection
// included as smbclient's figure includes it.
//   get  NAME: one file from the share's root into LOCALFOLDER
//   put  NAME: one file of LOCALFOLDER into the share's root
//   mget NAME: every file of the share's folder NAME into LOCALFOLDER (CopyFolder)
//   mput NAME: every file of LOCALFOLDER into the share's folder NAME (CopyFolder)
// Folder copies go through TRANSFERS copy workers (default 4; 1: one by
// one), processes of this executable, as the program's sweeps do.
// Usage: smb_copy_bench get|put|mget|mput \\server\share NAME LOCALFOLDER  (password on stdin)

#include "netdrive/NetDrive.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "platform/SystemClock.h"
#include "smb/ShareCopyWorker.h"
#include "smb/ShareCopyWorkers.h"
#include "smb/SmbShareConnector.h"
#include "transfer/FileCopy.h"
#include "transfer/FolderSweeps.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace zolvarin;

// The window's status line, lists, fields and events as a copy without a
// window sees them.
class NoWindow : public StatusLine, public EventPump, public Options, public FileList, public TextField
{
public:
    void setInfoProcess(const std::string &) override {}
    void setTime(const std::string &) override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    bool isOn(Option) const override { return false; }
    std::string logFileName() const override { return {}; }
    void clear() override {}
    void addName(const std::string &) override { ++listed; }
    void setText(const std::string &) override {}

    int listed = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (IsShareCopyCall(argc, argv))
        return ServeShareCopies(STDIN_FILENO);
    QCoreApplication app(argc, argv);
    const std::string mode = argc == 5 ? argv[1] : "";
    if (mode != "get" && mode != "put" && mode != "mget" && mode != "mput") {
        std::cerr << "usage: smb_copy_bench get|put|mget|mput \\\\server\\share NAME LOCALFOLDER"
                     " (password on stdin)\n";
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    const std::string name = argv[3];
    const std::string local = argv[4];

    const auto start = std::chrono::steady_clock::now();
    DriveTable table;
    const auto looks = std::make_shared<SettleLooks>(std::chrono::milliseconds(0));
    SmbShareConnector connector(SmbShareConnector::DefaultTimeout, &SmbSession::open, looks);
    NetDrives drives{table, connector};
    if (const int code = ConnectNetDrive(drives, argv[2], password, "Y")) {
        std::cerr << "cannot connect the share: network error " << code << "\n";
        return 1;
    }
    LocalFileSystem localFiles;
    FileSystemRouter files(table, localFiles);
    SystemClock clock;
    NoWindow window;
    LeftoverTemporaries leftovers;
    PassedOverFiles passedOver;
    const char *transfers = std::getenv("TRANSFERS");
    const int workerCount = transfers ? std::atoi(transfers) : 4;
    std::unique_ptr<ShareCopyWorkers> workers;
    if (workerCount > 1 && mode.front() == 'm')
        workers = std::make_unique<ShareCopyWorkers>("/proc/self/exe", workerCount, *looks,
                                                     std::vector<ShareBinding>{{'Y', argv[2], password}});
    const TransferContext context{files, clock, window, window, window, leftovers, passedOver, workers.get()};

    bool copied = true;
    if (mode == "get")
        copied = CopyFileWithProgress(context, "Y:\\" + name, local + "/" + name);
    else if (mode == "put")
        copied = CopyFileWithProgress(context, local + "/" + name, "Y:\\" + name);
    else if (mode == "mget")
        CopyFolder(context, true, "Y:\\" + name, local, "*.*", window, window, window, window, window,
                   window);
    else
        CopyFolder(context, true, local, "Y:\\" + name, "*.*", window, window, window, window, window,
                   window);
    // The workers' ending counts too.
    workers.reset();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!copied) {
        std::cerr << "the copy failed\n";
        return 1;
    }
    std::printf("%.3f %d\n", elapsed.count(), window.listed / 2);
    return 0;
}
