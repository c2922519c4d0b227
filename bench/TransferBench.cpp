// Copies every file of one folder into another through CopyFolder, with the
// window's real widgets (the sorted file lists, the count fields, the status
// labels) on whatever Qt platform is set, the real event pump and clock.
// Prints the elapsed seconds, the peak memory in KiB, the file count shown
// and the names listed. With RUNS, the sweep runs that many times in one
// program, as its timer would run it, and the median seconds of the runs
// after the first follow.
// Usage: transfer_bench FROMFOLDER TOFOLDER [RUNS]

#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "platform/SystemClock.h"
#include "scan/QtEventPump.h"
#include "transfer/FolderSweeps.h"
#include "transfer/LocalCopyThreads.h"
#include "ui/SortedFileList.h"
#include "ui/WidgetPorts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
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
    const int runs = argc == 4 ? std::atoi(argv[3]) : 1;
    if ((argc != 3 && argc != 4) || runs < 1) {
        std::fprintf(stderr, "usage: transfer_bench FROMFOLDER TOFOLDER [RUNS]\n");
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
    LeftoverTemporaries leftovers;
    PassedOverFiles passedOver;
    // Copies on threads beside the sweep, as the program makes them; with
    // ONE_BY_ONE set, on the sweep's thread alone.
    LocalCopyThreads copyThreads(LocalCopyThreads::kThreadsBesideSweep);
    const TransferContext context{files,   clock,      status,
                                  events,  options,    leftovers,
                                  passedOver, std::getenv("ONE_BY_ONE") ? nullptr : &copyThreads};

    std::vector<double> seconds;
    std::size_t listed = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        CopyFolder(context, true, argv[1], argv[2], "*.*", *listFrom, *listTo, countFrom, countTo,
                   sizeFrom, sizeTo);
        listed = listTo->fileModel().names().size();
        QCoreApplication::processEvents();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    std::printf("%.3f %ld %s %zu", seconds.front(), peakMemoryKiB(),
                qPrintable(edits[1]->text().isEmpty() ? QStringLiteral("0") : edits[1]->text()), listed);
    if (runs > 1) {
        std::vector<double> later(seconds.begin() + 1, seconds.end());
        std::sort(later.begin(), later.end());
        std::printf(" %.6f", later[later.size() / 2]);
    }
    std::printf("\n");
    return 0;
}
