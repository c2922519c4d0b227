#pragma once

#include "model/PlainChannelList.h"
#include "netdrive/FileAccess.h"
#include "platform/SystemClock.h"
#include "scan/QtEventPump.h"
#include "scan/QtTimerSwitch.h"
#include "scan/ScanEngine.h"
#include "service/CycleTally.h"
#include "service/JournalPrompter.h"
#include "scan/QuietViews.h"
#include "service/SystemdNotifier.h"
#include "settings/SharedFolder.h"
#include "settings/StoredSettings.h"
#include "settings/TerminationSignals.h"
#include "watch/InstantChannelsDriver.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace zolvarin {

// The scan without a window: the folder's settings and channels, the scan
// engine on them, scanning from the start with the stored period. Whatever
// the window would show in a box goes to the journal; SIGTERM and SIGINT end
// it through the close sequence, SIGHUP reloads the files before the next
// cycle; the service manager hears of readiness, progress and the close.
class ServiceProgram : public QObject, private ScanFolder
{
    Q_OBJECT

public:
    // Exit statuses besides 0 (closed, everything saved), 1 (closed, a save
    // failed) and CannotStartStatus (the files cannot be read): another
    // program scans the folder.
    static constexpr int FolderTakenStatus = 3;

    explicit ServiceProgram(std::string appDir);

    // Reads the files and starts the scan; the exit status when it cannot.
    std::optional<int> start();

private:
    std::optional<std::string> takeScanLock() override { return m_folder.takeScanLock(); }
    void releaseScanLock() override { m_folder.releaseScanLock(); }
    void catchUp() override;
    void recordRun(const RunOutcome &outcome) override { m_folder.recordRun(outcome); }
    void recordNextCycle(std::optional<std::chrono::seconds> in) override
    {
        m_folder.recordNextCycle(in);
    }

    ScanWindow scanWindow();
    ScanServices scanServices();
    void tick();
    void afterCycle();
    void onSignal(int signalNumber);
    void close();
    void finishClose();
    std::string statusText() const;
    std::string channelInContext() const;

    TerminationSignals m_signals;
    SystemdNotifier m_notifier;
    SystemClock m_clock;
    CycleTally m_tally;
    JournalPrompter m_prompter{[this] { return channelInContext(); }};
    PlainChannelList m_channels;
    StoredSettings m_settings;
    UnattendedOptions m_options{m_settings};
    StoredPeriod m_period{m_settings};
    SharedFolder m_folder;
    QuietScanDisplay m_display;
    QuietFileList m_fromFiles;
    QuietFileList m_toFiles;
    QuietTextField m_fromCount;
    QuietTextField m_fromSize;
    QuietTextField m_toSize;
    QTimer m_timer; // Timer1
    QtTimerSwitch m_timerSwitch{m_timer};
    QtEventPump m_pump;
    QTimer m_watchdog;
    FileAccess m_fileAccess;
    ScanEngine m_engine;
    InstantChannelsDriver m_instantChannels;

    bool m_cycleBegun = false;
    bool m_hadCycle = false;
    bool m_inTick = false;
    int m_errorsBefore = 0;
    int m_cycleErrors = 0;
    bool m_closing = false;
};

} // namespace zolvarin
