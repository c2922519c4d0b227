// Copies one file from a share to a local folder through the share back end
// and the program's own file copy, and prints the elapsed seconds, the
// connection included as smbclient's figure includes it.
// Usage: smb_copy_bench \\server\share FILE LOCALFOLDER  (password on stdin)

#include "netdrive/NetDrive.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "platform/SmbShareConnector.h"
#include "platform/SystemClock.h"
#include "transfer/FileCopy.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

using namespace zolvarin;

// The window's status line and events as a copy without a window sees them.
class NoWindow : public StatusLine, public EventPump, public Options
{
public:
    void setInfoProcess(const std::string &) override {}
    void setTime(const std::string &) override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    bool isOn(Option) const override { return false; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: smb_copy_bench \\\\server\\share FILE LOCALFOLDER (password on stdin)\n";
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);

    const auto start = std::chrono::steady_clock::now();
    DriveTable table;
    SmbShareConnector connector;
    NetDrives drives{table, connector};
    if (const int code = ConnectNetDrive(drives, argv[1], password, "Y")) {
        std::cerr << "cannot connect the share: network error " << code << "\n";
        return 1;
    }
    LocalFileSystem local;
    FileSystemRouter files(table, local);
    SystemClock clock;
    NoWindow window;
    const TransferContext context{files, clock, window, window, window};

    const bool copied = CopyFileWithProgress(context, std::string("Y:\\") + argv[2],
                                             std::string(argv[3]) + "/" + argv[2]);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!copied) {
        std::cerr << "the copy failed\n";
        return 1;
    }
    std::printf("%.3f\n", elapsed.count());
    return 0;
}
