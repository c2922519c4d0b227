#include "service/ServiceProgram.h"

#include "model/TextRules.h"
#include "netdrive/NetDrive.h"
#include "platform/Encoding.h"
#include "scan/PeriodArithmetic.h"
#include "service/Journal.h"
#include "service/JournalErrorText.h"
#include "settings/CommandLine.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <csignal>

namespace zolvarin {

ServiceProgram::ServiceProgram(std::string appDir, WhenTaken whenTaken)
    : m_folder(std::move(appDir), m_channels, m_settings), m_engine(scanWindow(), scanServices()),
      m_instantChannels(m_channels, m_options, m_clock, m_engine, m_fileAccess.settleLooks(), m_prompter,
                        QCoreApplication::applicationFilePath()),
      m_whenTaken(whenTaken), m_unit(SystemUnitName())
{
    m_engine.endOnlyTheRunOnError([this](const std::string &channel, const std::exception &error) {
        reportError(channel, error);
    });
    m_fileAccess.settleLooks().readSettleTimeFrom(
        [this] { return std::chrono::seconds(m_settings.settleSeconds()); });
    connect(&m_signals, &TerminationSignals::received, this, &ServiceProgram::onSignal);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ServiceProgram::tick);
    connect(&m_watchdog, &QTimer::timeout, this, [this] { m_notifier.notify("WATCHDOG=1"); });
}

ScanWindow ServiceProgram::scanWindow()
{
    return {m_channels,
            m_options,
            m_tally,
            m_display,
            m_period,
            m_timerSwitch,
            {m_fromFiles, m_fromCount, m_fromSize},
            {m_toFiles, m_tally.toCount(), m_toSize}};
}

ScanServices ServiceProgram::scanServices()
{
    return {m_prompter,
            m_clock,
            m_pump,
            m_pump,
            m_fileAccess.fileSystem(),
            m_fileAccess.netDrives(),
            static_cast<ScanFolder &>(*this),
            m_fileAccess.shareCopies([this] { return m_settings.shareTransfers(); }),
            m_fileAccess.localCopyThreads()};
}

std::optional<int> ServiceProgram::start()
{
    try {
        m_folder.loadSettings();
        m_folder.loadChannelList();
    } catch (const std::exception &error) {
        // Never a half-started service: one that went on without its
        // channels would save an empty list over them.
        m_prompter.error(error.what());
        return CannotStartStatus;
    }
    if (!scanOrStandBy())
        return FolderTakenStatus;
    // Ticks also while it stands by: each looks whether the folder is free.
    m_timer.start();
    if (m_standingBy)
        WriteJournalLine(JournalPriority::Warning, cp1251Text(u"Служба ждёт: ") + takenText());
    else
        announceScan();
    m_notifier.notify("READY=1\nSTATUS=" + statusText());
    const auto watchdog =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_notifier.watchdogInterval());
    if (watchdog.count() > 0) {
        // Twice per interval, so one late tick never looks like a hang.
        m_watchdog.start(std::max<std::chrono::milliseconds::rep>(watchdog.count() / 2, 1));
        m_notifier.notify("WATCHDOG=1");
    }
    return std::nullopt;
}

bool ServiceProgram::scanOrStandBy()
{
    const FolderLock::Attempt attempt = m_folder.tryScanLock();
    if (!attempt.held && attempt.error == 0 && m_whenTaken == WhenTaken::StandBy) {
        m_standingBy = true;
        m_holder = attempt.holder;
        return true;
    }
    // The refusal, if any, goes to the journal as the window's box would.
    m_engine.start();
    return m_engine.isScanning();
}

// Another program may let go of the folder at any moment (Stop, close,
// exit): the lock is tried again every tick.
void ServiceProgram::lookAtTakenFolder()
{
    const FolderLock::Attempt attempt = m_folder.tryScanLock();
    if (!attempt.held) {
        if (attempt.holder != m_holder) {
            m_holder = attempt.holder;
            m_notifier.notify("STATUS=" + statusText());
        }
        return;
    }
    m_standingBy = false;
    m_engine.start();
    announceScan();
    m_notifier.notify("STATUS=" + statusText());
}

std::string ServiceProgram::takenText() const
{
    const std::string holder =
        m_holder > 0 ? cp1251Text(u" (PID ") + std::to_string(m_holder) + ")" : std::string();
    return cp1251Text(u"каналы папки ") + m_folder.appDir()
           + cp1251Text(u" сканирует другая программа Zolvarin") + holder
           + cp1251Text(u"; сканирование начнётся, когда она его остановит.");
}

void ServiceProgram::announceScan()
{
    WriteJournalLine(JournalPriority::Info, cp1251Text(u"Сканирование каналов папки ")
                                                + m_folder.appDir() + cp1251Text(u": каналов ")
                                                + std::to_string(m_channels.nameCount())
                                                + cp1251Text(u", период ") + m_period.text()
                                                + remainSuffix(m_period.inSeconds()));
}

void ServiceProgram::reportError(const std::string &channel, const std::exception &error)
{
    m_prompter.errorAbout(channel, JournalErrorText(error, !channel.empty(), m_unit));
}

void ServiceProgram::catchUp()
{
    m_cycleBegun = true;
    m_tally.beginCycle();
    m_errorsBefore = m_prompter.errorCount();
    m_folder.catchUp();
}

void ServiceProgram::tick()
{
    if (m_standingBy) {
        lookAtTakenFolder();
        return;
    }
    m_engine.tick();
    if (m_cycleBegun)
        afterCycle();
}

void ServiceProgram::afterCycle()
{
    m_cycleBegun = false;
    m_hadCycle = true;
    // A check mark the error policy cleared is kept on disk from now on, not
    // only from the close: a service may be stopped by a power cut.
    if (!m_closing && m_folder.hasUnsavedChannelChanges()) {
        try {
            m_folder.saveChannelList();
        } catch (const std::exception &error) {
            m_prompter.error(error.what());
        }
    }
    m_cycleErrors = m_prompter.errorCount() - m_errorsBefore;
    m_notifier.notify("STATUS=" + statusText());
}

std::string ServiceProgram::statusText() const
{
    if (m_standingBy)
        return cp1251ToUtf8(cp1251Text(u"Ждёт: ") + takenText());
    const int period = periodSeconds(m_period.inSeconds(), m_period.value());
    QString text =
        QStringLiteral(u"Следующий цикл в %1")
            .arg(QDateTime::currentDateTime().addSecs(period).toString(QStringLiteral("HH:mm:ss")));
    if (m_hadCycle) {
        const CycleTally::Outcome &last = m_tally.outcome();
        text += QStringLiteral(
                    u"; последний цикл: каналов %1, скопировано файлов %2, перемещено %3, ошибок %4")
                    .arg(last.channels)
                    .arg(last.copied)
                    .arg(last.moved)
                    .arg(m_cycleErrors);
    }
    return text.toStdString();
}

void ServiceProgram::onSignal(int signalNumber)
{
    if (signalNumber != SIGHUP) {
        close();
        return;
    }
    m_folder.reloadAtNextCatchUp();
    m_engine.cycleAtNextTick();
    WriteJournalLine(JournalPriority::Info,
                     m_standingBy ? cp1251Text(u"Настройки и список каналов будут перечитаны, когда "
                                               u"начнётся сканирование.")
                                  : cp1251Text(u"Настройки и список каналов перечитываются; цикл с ними "
                                               u"начинается сейчас."));
}

// A cycle under way is cut short first, so that the list is saved and the
// drives dropped only once it has let go of them.
void ServiceProgram::close()
{
    if (m_closing)
        return;
    m_closing = true;
    m_notifier.notify("STOPPING=1");
    if (m_engine.isBusy()) {
        m_engine.cutShort([this] { QTimer::singleShot(0, this, &ServiceProgram::finishClose); });
        return;
    }
    finishClose();
}

// The settings are never written: nothing here changes them, and a file a
// person or the window wrote meanwhile must not be overwritten.
void ServiceProgram::finishClose()
{
    // Standing by, it has nothing to stop, and the status file is the
    // scanner's.
    if (m_engine.isScanning())
        m_engine.stop();
    m_timer.stop();
    m_watchdog.stop();
    int status = 0;
    try {
        if (m_folder.hasUnsavedChannelChanges())
            m_folder.saveChannelList();
    } catch (const std::exception &error) {
        m_prompter.error(error.what());
        status = 1;
    }
    DropNetDrive(m_fileAccess.netDrives().table, "Y");
    DropNetDrive(m_fileAccess.netDrives().table, "Z");
    WriteJournalLine(JournalPriority::Info, status == 0
                                                ? cp1251Text(u"Сканирование остановлено.")
                                                : cp1251Text(u"Сканирование остановлено; список каналов "
                                                             u"не сохранён."));
    QCoreApplication::exit(status);
}

} // namespace zolvarin
