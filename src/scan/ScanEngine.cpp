#include "scan/ScanEngine.h"

#include "log/ActivityLog.h"
#include "model/TextRules.h"
#include "platform/Encoding.h"
#include "platform/RaisedFlag.h"

#include <utility>

namespace zolvarin {
namespace {

// Switches the timer on again however the tick ends.
class TimerBackOn
{
public:
    explicit TimerBackOn(TimerSwitch &timer) : m_timer(timer) {}
    ~TimerBackOn() { m_timer.switchOn(); }
    TimerBackOn(const TimerBackOn &) = delete;
    TimerBackOn &operator=(const TimerBackOn &) = delete;

private:
    TimerSwitch &m_timer;
};

// Runs a step however the scope ends.
template <class Step> class AtScopeEnd
{
public:
    explicit AtScopeEnd(Step step) : m_step(std::move(step)) {}
    ~AtScopeEnd() { m_step(); }
    AtScopeEnd(const AtScopeEnd &) = delete;
    AtScopeEnd &operator=(const AtScopeEnd &) = delete;

private:
    Step m_step;
};

constexpr int kMinimumPeriod = 1;
constexpr int kMaximumPeriod = 60;

} // namespace

ScanEngine::ScanEngine(ScanWindow window, ScanServices services)
    : m_window(window), m_services(services), m_pump(services.events, services.waiter, m_cutShortAsked),
      m_runTools{window.channels,
                 window.options,
                 services.prompter,
                 services.clock,
                 window.status,
                 window.display,
                 m_pump,
                 m_pump,
                 services.fileSystem,
                 services.netDrives,
                 window.from,
                 window.to,
                 [this] { stop(); },
                 [this](const RunOutcome &outcome) { m_services.folder.recordRun(outcome); }}
{
    m_runTools.shareCopies = services.shareCopies;
    m_runTools.localCopyThreads = services.localCopyThreads;
}

void ScanEngine::start()
{
    if (lockRefused())
        return;
    m_window.display.setTitle("Zolvarin");
    // Leaving the settings page saves them; a save that fails ends Start.
    if (!m_window.display.showWorkPage())
        return;
    m_counters = {};
    m_cycleAsked = false;
    PeriodBox &period = m_window.period;
    if (!IsNumberText(period.text()))
        period.setValue(kMinimumPeriod);
    if (period.value() < kMinimumPeriod)
        period.setValue(kMinimumPeriod);
    if (period.value() > kMaximumPeriod)
        period.setValue(kMaximumPeriod);
    showFullPeriod();
    m_cycleStartTick = m_services.clock.tickCount();
    m_scanning = true;
    m_window.display.showScanning(true);
    m_services.folder.recordNextCycle(std::chrono::seconds(m_gaugeMaximum));
}

void ScanEngine::stop()
{
    m_counters = {};
    m_scanning = false;
    m_window.display.showScanning(false);
    m_window.display.setTitle("Zolvarin");
    showFullPeriod();
    m_services.folder.recordNextCycle(std::nullopt);
    releaseLockWhenIdle();
}

// The lock is held from Start until the scan is stopped and the last run it
// began has ended, and for the length of a run on demand.
bool ScanEngine::lockRefused()
{
    const std::optional<std::string> refusal = m_services.folder.takeScanLock();
    if (refusal)
        m_services.prompter.error(*refusal);
    return refusal.has_value();
}

void ScanEngine::releaseLockWhenIdle()
{
    if (!m_scanning && !isBusy())
        m_services.folder.releaseScanLock();
}

void ScanEngine::showFullPeriod()
{
    const bool inSeconds = m_window.period.inSeconds();
    m_gaugeMaximum = periodSeconds(inSeconds, m_window.period.value());
    m_window.display.setGauge(m_gaugeMaximum, m_gaugeMaximum - m_counters.seconds);
    m_window.display.setRemain(m_window.period.text() + remainSuffix(inSeconds));
}

void ScanEngine::tick()
{
    // A tick never overlaps another: the timer is off while a cycle runs.
    if (m_cycleUnderWay)
        return;
    m_window.timer.switchOff();
    m_window.status.setTime(m_services.clock.clockText());
    m_window.status.setInfoProcess({});
    // Declared first, so it comes after the cycle has let go.
    const AtScopeEnd lockBack([this] { releaseLockWhenIdle(); });
    try {
        const TimerBackOn timerBackOn(m_window.timer);
        try {
            countDown();
        } catch (const RunCutShort &) {
            throw;
        } catch (const std::exception &error) {
            // Shown while the timer is still off, so no cycle starts under the
            // box and there is never more than one; the period counts from
            // its answer.
            reportError({}, error);
            restartPeriod();
            return;
        }
    } catch (const RunCutShort &) {
        endCutShort();
        return;
    }
    if (m_cutShortAsked) {
        endCutShort();
        return;
    }
    m_window.status.setInfoProcess({});
}

void ScanEngine::countDown()
{
    if (!m_scanning)
        return;
    if (m_cycleAsked && !m_runUnderWay) {
        m_cycleAsked = false;
        runCycle();
        return;
    }
    m_counters = countersAt(m_services.clock.tickCount(), m_cycleStartTick);
    if (m_counters.seconds <= 0)
        return;
    const PeriodState state =
        periodState(m_window.period.inSeconds(), m_window.period.value(), m_gaugeMaximum, m_counters);
    m_window.display.setGauge(m_gaugeMaximum, state.gaugeProgress);
    m_window.display.setRemain(state.remain);
    if (!state.elapsed) {
        m_window.display.setTitle(cp1251Text(u"Каналы : ") + state.remain);
        return;
    }
    // A period that elapses during the run of a single channel waits for it.
    if (m_runUnderWay)
        return;
    runCycle();
}

void ScanEngine::runCycle()
{
    const RaisedFlag underWay(m_cycleUnderWay);
    try {
        m_services.folder.catchUp();
        dropDrives();
        log(cp1251Text(u"С Т А Р Т"));
        ChannelListStore &channels = m_window.channels;
        for (int i = 0; i < channels.nameCount(); ++i) {
            m_window.status.setTime(m_services.clock.clockText());
            m_pump.processEvents();
            if (m_scanning) {
                channels.select(i);
                bool runIt = true;
                if (m_window.options.isOn(Option::QBefore) && channels.isChecked(i)) {
                    const Prompter::Answer answer = m_services.prompter.confirm(
                        cp1251Text(u"Канал: \"") + channels.name(i)
                            + cp1251Text(u"\". Yes-Запустить,No-Пропустить, Cancel-Прервать все"),
                        Prompter::Buttons::YesNoCancel);
                    runIt = answer == Prompter::Answer::Yes;
                    if (answer != Prompter::Answer::Yes && answer != Prompter::Answer::No)
                        stop();
                }
                if (runIt)
                    runUnderErrorRule(i, false, RunStart::AfterPause);
            }
            m_pump.processEvents();
        }
        dropDrives();
        log(cp1251Text(u"С Т О П"));
        m_window.display.setGauge(m_gaugeMaximum, m_gaugeMaximum - m_counters.seconds);
    } catch (const RunCutShort &) {
        logStopOfCutShortCycle();
        restartPeriod();
        throw;
    } catch (...) {
        restartPeriod();
        throw;
    }
    restartPeriod();
}

void ScanEngine::logStopOfCutShortCycle()
{
    // The program is closing: a log that cannot be written must not keep it open.
    try {
        log(cp1251Text(u"С Т О П"));
    } catch (const std::exception &) {
    }
}

// The period may have changed with the settings another program saved.
void ScanEngine::restartPeriod()
{
    m_cycleStartTick = m_services.clock.tickCount();
    m_counters = {};
    m_gaugeMaximum = periodSeconds(m_window.period.inSeconds(), m_window.period.value());
    ++m_cyclesEnded;
    if (m_scanning)
        m_services.folder.recordNextCycle(std::chrono::seconds(m_gaugeMaximum));
}

void ScanEngine::runChannelNow(int index)
{
    if (lockRefused())
        return;
    runOutsideCycle(index, true, RunStart::AfterPause);
}

bool ScanEngine::runChangedChannel(int index)
{
    if (!m_scanning || isBusy())
        return false;
    runOutsideCycle(index, false, RunStart::AtOnce);
    return true;
}

void ScanEngine::runOutsideCycle(int index, bool forced, RunStart start)
{
    // The run may stop the scan (an error with "stop if error"): the lock
    // goes once it has ended.
    const AtScopeEnd lockBack([this] { releaseLockWhenIdle(); });
    const RaisedFlag underWay(m_runUnderWay);
    try {
        runUnderErrorRule(index, forced, start);
    } catch (const RunCutShort &) {
        endCutShort();
        return;
    }
    // Asked for after the run's last dispatch point: whoever asked still
    // waits for the run to let go.
    if (m_cutShortAsked)
        endCutShort();
}

void ScanEngine::runUnderErrorRule(int index, bool forced, RunStart start)
{
    if (!m_report) {
        RunChannel(m_runTools, forced, index, start);
        return;
    }
    try {
        RunChannel(m_runTools, forced, index, start);
    } catch (const RunCutShort &) {
        throw;
    } catch (const std::exception &error) {
        std::string channel = m_window.channels.name(index);
        CutSpaces(channel);
        reportError(channel, error);
    }
}

void ScanEngine::reportError(const std::string &channel, const std::exception &error)
{
    if (m_report)
        m_report(channel, error);
    else
        m_services.prompter.error(error.what());
}

void ScanEngine::cutShort(std::function<void()> onCutShort)
{
    if (!isBusy())
        return;
    m_cutShortAsked = true;
    m_onCutShort = std::move(onCutShort);
}

void ScanEngine::endCutShort()
{
    m_cutShortAsked = false;
    if (const std::function<void()> onCutShort = std::exchange(m_onCutShort, {}))
        onCutShort();
}

void ScanEngine::log(const std::string &line)
{
    WriteLogLine(m_window.options, m_services.clock, m_window.options.logFileName(), line);
}

void ScanEngine::dropDrives()
{
    DropNetDrive(m_services.netDrives.table, "Y");
    DropNetDrive(m_services.netDrives.table, "Z");
}

} // namespace zolvarin
