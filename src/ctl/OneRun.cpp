/*
 * Runs a single channel through the scan engine without a window. The constructor wires quiet
 * views, the console prompter and the folder into the engine; run() loads the settings and the
 * list, finds the channel, takes the scan lock and starts the engine, and finish() releases the
 * lock, saves a changed list and works out the status.
 */
#include "ctl/OneRun.h"

#include "ctl/ChannelEdits.h"
#include "ctl/CtlCommandLine.h"
#include "ctl/CtlProgram.h"
#include "platform/Encoding.h"

#include <csignal>

namespace zolvarin {

// The engine is built from the other members, so it has to stay declared after them in the class.
OneRun::OneRun(std::string appDir)
    : m_folder(std::move(appDir), m_channels, m_settings), m_engine(scanWindow(), scanServices())
{
    // Asked through a function because the settings are loaded only later, in run().
    m_fileAccess.settleLooks().readSettleTimeFrom(
        [this] { return std::chrono::seconds(m_settings.settleSeconds()); });
    // Clears the progress line first, so that a message does not land in the middle of it.
    m_prompter.beforeEachLine([this] { m_progress.erase(); });
    QObject::connect(&m_signals, &TerminationSignals::received, [this](int) {
        m_cutShort = true;
        m_engine.cutShort([] {});
    });
}

ScanWindow OneRun::scanWindow()
{
    return {m_channels,
            m_options,
            m_progress,
            m_display,
            m_period,
            m_timerSwitch,
            {m_fromFiles, m_fromCount, m_fromSize},
            {m_progress, m_toCount, m_toSize}};
}

ScanServices OneRun::scanServices()
{
    return {m_prompter, m_clock, m_pump, m_pump, m_fileAccess.fileSystem(), m_fileAccess.netDrives(),
            m_folder, m_fileAccess.shareCopies([this] { return m_settings.shareTransfers(); }),
            m_fileAccess.localCopyThreads()};
}

int OneRun::run(const QString &name)
{
    m_folder.loadSettings();
    m_folder.loadChannelList();
    const FoundChannel found = FindChannel(m_channels, name);
    if (!found.refusal.isEmpty()) {
        ReportError(found.refusal);
        return BadRequestStatus;
    }
    // Refused here, not in a box of the engine's: the refusal has a status
    // of its own.
    if (const std::optional<std::string> refusal = m_folder.takeScanLock()) {
        ReportError(fromCp1251(*refusal));
        return FolderBusyStatus;
    }
    // An exception is reported and goes no further, so finish() still runs and the lock is
    // released.
    try {
        m_engine.runChannelNow(found.index);
    } catch (const std::exception &error) {
        m_prompter.error(error.what());
    }
    return finish();
}

// Call only after the scan lock was taken; the early refusals in run() return without coming here.
int OneRun::finish()
{
    m_progress.erase();
    m_folder.releaseScanLock();
    // The error policy may have cleared the channel's check mark.
    if (m_folder.hasUnsavedChannelChanges()) {
        try {
            m_folder.saveChannelList();
        } catch (const std::exception &error) {
            m_prompter.error(error.what());
        }
    }
    // Checked before the error count, so an interrupted run gives 1 even when no error was
    // reported.
    if (m_cutShort) {
        ReportError(QStringLiteral(u"выполнение канала прервано"));
        return 1;
    }
    return m_prompter.errorCount() == 0 ? 0 : 1;
}

} // namespace zolvarin
