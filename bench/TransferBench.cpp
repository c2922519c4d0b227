// Copies every file of one folder into another through CopyFolder, with the
// window's real widgets (the sorted file lists, the count fields, the status
// labels) on whatever Qt platform is set, the real event pump and clock.
// Prints the elapsed seconds, the peak memory in KiB and the file count shown.
// Usage: transfer_bench FROMFOLDER TOFOLDER

#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "platform/SystemClock.h"
#include "scan/QtEventPump.h"
#include "transfer/FolderSweeps.h"
#include "ui/SortedFileList.h"
#include "ui/WidgetPorts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

using namespace zolvarin;

class NoOptions : public Options
{
public:
    bool isOn(Option) const override { return false; }
    std::string logFileName() const override { return {}; }
};

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: transfer_bench FROMFOLDER TOFOLDER\n");
        return 2;
    }

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *listFrom = new SortedFileList;
    auto *listTo = new SortedFileList;
    QLineEdit *edits[4];
    for (QLineEdit *&edit : edits)
        edit = new QLineEdit;
    auto *labelInfoProcess = new QLabel;
    auto *labelTime = new QLabel;
    for (QWidget *widget : std::initializer_list<QWidget *>{
             listFrom, listTo, edits[0], edits[1], edits[2], edits[3], labelInfoProcess, labelTime})
        layout->addWidget(widget);
    window.show();
    LineEditField countFrom(*edits[0]), countTo(*edits[1]), sizeFrom(*edits[2]), sizeTo(*edits[3]);
    LabelStatusLine status(*labelInfoProcess, *labelTime);

    DriveTable drives;
    LocalFileSystem local;
    FileSystemRouter files(drives, local);
    SystemClock clock;
    QtEventPump events;
    NoOptions options;
    const TransferContext context{files, clock, status, events, options};

    const auto start = std::chrono::steady_clock::now();
    CopyFolder(context, true, argv[1], argv[2], "*.*", *listFrom, *listTo, countFrom, countTo, sizeFrom,
               sizeTo);
    const std::size_t listed = listTo->fileModel().names().size();
    QCoreApplication::processEvents();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("%.3f %ld %s %zu\n", elapsed.count(), peakMemoryKiB(),
                qPrintable(edits[1]->text().isEmpty() ? QStringLiteral("0") : edits[1]->text()), listed);
    return 0;
}
