#include "service/ServiceProgram.h"

#include "model/TextRules.h"
#include "netdrive/NetDrive.h"
#include "platform/Encoding.h"
#include "platform/RaisedFlag.h"
#include "scan/PeriodArithmetic.h"
#include "service/Journal.h"
#include "settings/CommandLine.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <csignal>

namespace zolvarin {

ServiceProgram::ServiceProgram(std::string appDir)
    : m_folder(std::move(appDir), m_channels, m_settings), m_engine(scanWindow(), scanServices()),
      m_instantChannels(m_channels, m_options, m_clock, m_engine, m_fileAccess.settleLooks(), m_prompter,
                        QCoreApplication::applicationFilePath())
{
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
            static_cast<ScanFolder &>(*this)};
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
    m_engine.start();
    if (!m_engine.isScanning())
        return FolderTakenStatus;
    m_timer.start();
    WriteJournalLine(JournalPriority::Info, cp1251Text(u"Сканирование каналов папки ")
                                                + m_folder.appDir() + cp1251Text(u": каналов ")
                                                + std::to_string(m_channels.nameCount())
                                                + cp1251Text(u", период ") + m_period.text()
                                                + remainSuffix(m_period.inSeconds()));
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

void ServiceProgram::catchUp()
{
    m_cycleBegun = true;
    m_tally.beginCycle();
    m_errorsBefore = m_prompter.errorCount();
    m_folder.catchUp();
}

void ServiceProgram::tick()
{
    {
        const RaisedFlag inTick(m_inTick);
        m_engine.tick();
    }
    if (m_cycleBegun)
        afterCycle();
}

// An error that ends a cycle is reported once its channel's run has ended,
// so it names the channel run last.
std::string ServiceProgram::channelInContext() const
{
    if (m_inTick && m_tally.currentChannel().empty())
        return m_tally.lastChannel();
    return m_tally.currentChannel();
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
    WriteJournalLine(JournalPriority::Info,
                     cp1251Text(u"Настройки и список каналов будут перечитаны перед следующим циклом."));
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
