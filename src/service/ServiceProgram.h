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
// engine on them, scanning from the start with the stored period. While
// another program scans the folder it stands by, and scans once that one
// lets go. Whatever the window would show in a box goes to the journal, and
// an error ends only the run of its channel; SIGTERM and SIGINT end it
// through the close sequence, SIGHUP reads the files again and runs a cycle
// with them; the service manager hears of readiness, progress and the close.
class ServiceProgram : public QObject, private ScanFolder
{
    Q_OBJECT

public:
    // Exit statuses besides 0 (closed, everything saved), 1 (closed, a save
    // failed) and CannotStartStatus (the files cannot be read): another
    // program scans the folder and the service was told not to wait.
    static constexpr int FolderTakenStatus = 3;

    enum class WhenTaken { StandBy, Exit };
    ServiceProgram(std::string appDir, WhenTaken whenTaken);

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
    // Scans, or stands by while another program scans; false when it may
    // do neither.
    bool scanOrStandBy();
    void lookAtTakenFolder();
    void announceScan();
    void reportError(const std::string &channel, const std::exception &error);
    void tick();
    void afterCycle();
    void onSignal(int signalNumber);
    void close();
    void finishClose();
    std::string statusText() const;
    // Windows-1251.
    std::string takenText() const;

    TerminationSignals m_signals;
    SystemdNotifier m_notifier;
    SystemClock m_clock;
    CycleTally m_tally;
    JournalPrompter m_prompter{[this] { return m_tally.currentChannel(); }};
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

    const WhenTaken m_whenTaken;
    // The system unit it runs as, for the hint of an error its sandbox caused.
    const std::string m_unit;
    bool m_standingBy = false;
    pid_t m_holder = 0; // the scanner it waits for, 0 when unknown
    bool m_cycleBegun = false;
    bool m_hadCycle = false;
    int m_errorsBefore = 0;
    int m_cycleErrors = 0;
    bool m_closing = false;
};

} // namespace zolvarin
