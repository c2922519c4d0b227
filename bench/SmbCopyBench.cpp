// Copies between a share and a local folder through the share back end and
// the program's own copy, and prints the elapsed seconds, the connection
// included as smbclient's figure includes it.
//   get  NAME: one file from the share's root into LOCALFOLDER
//   put  NAME: one file of LOCALFOLDER into the share's root
//   mget NAME: every file of the share's folder NAME into LOCALFOLDER (CopyFolder)
//   mput NAME: every file of LOCALFOLDER into the share's folder NAME (CopyFolder)
// Usage: smb_copy_bench get|put|mget|mput \\server\share NAME LOCALFOLDER  (password on stdin)

#include "netdrive/NetDrive.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "smb/SmbShareConnector.h"
#include "platform/SystemClock.h"
#include "transfer/FileCopy.h"
#include "transfer/FolderSweeps.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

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
    SmbShareConnector connector;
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
    const TransferContext context{files, clock, window, window, window, leftovers, passedOver};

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
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!copied) {
        std::cerr << "the copy failed\n";
        return 1;
    }
    std::printf("%.3f %d\n", elapsed.count(), window.listed / 2);
    return 0;
}
