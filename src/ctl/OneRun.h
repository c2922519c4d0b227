#pragma once

#include "ctl/ConsolePrompter.h"
#include "ctl/TerminalProgress.h"
#include "model/PlainChannelList.h"
#include "netdrive/FileAccess.h"
#include "platform/SystemClock.h"
#include "scan/QtEventPump.h"
#include "scan/QtTimerSwitch.h"
#include "scan/QuietViews.h"
#include "scan/ScanEngine.h"
#include "settings/SharedFolder.h"
#include "settings/StoredSettings.h"
#include "settings/TerminationSignals.h"

#include <QString>
#include <QTimer>

namespace zolvarin {

// One channel of the folder run now, as the window's run on demand runs it
// (the same log lines), with the service's error policy: nobody is asked,
// a failed channel keeps or loses its check mark by the settings alone, and
// the list is saved when it did. Ctrl+C or SIGTERM cut the run short the way
// they end a service's run.
class OneRun
{
public:
    // `appDir` ends with its separator (Windows-1251).
    explicit OneRun(std::string appDir);

    // The exit status: 0 done, 1 the channel's error (on standard error),
    // 2 no such channel, 3 another program scans the folder.
    int run(const QString &name);

private:
    ScanWindow scanWindow();
    ScanServices scanServices();
    int finish();

    TerminationSignals m_signals;
    SystemClock m_clock;
    ConsolePrompter m_prompter;
    PlainChannelList m_channels;
    StoredSettings m_settings;
    UnattendedOptions m_options{m_settings};
    StoredPeriod m_period{m_settings};
    SharedFolder m_folder;
    TerminalProgress m_progress;
    QuietScanDisplay m_display;
    QuietFileList m_fromFiles;
    QuietTextField m_fromCount;
    QuietTextField m_fromSize;
    QuietTextField m_toCount;
    QuietTextField m_toSize;
    QTimer m_timer;
    QtTimerSwitch m_timerSwitch{m_timer};
    QtEventPump m_pump;
    FileAccess m_fileAccess;
    ScanEngine m_engine;
    bool m_cutShort = false;
};

} // namespace zolvarin
