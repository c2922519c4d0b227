#pragma once

#include "scan/ChannelRun.h"
#include "scan/CutShortPump.h"
#include "scan/PeriodArithmetic.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace zolvarin {

// The main window's parts that the scan works with.
struct ScanWindow
{
    ChannelListStore &channels;
    const Options &options;
    StatusLine &status;
    ScanDisplay &display;
    PeriodBox &period;
    TimerSwitch &timer;
    FolderViews from;
    FolderViews to;
};

// What the scan works with besides the window.
struct ScanServices
{
    Prompter &prompter;
    Clock &clock;
    EventPump &events;
    EventWaiter &waiter;
    FileSystem &fileSystem;
    NetDrives &netDrives;
    ScanFolder &folder;
    ShareCopySetup shareCopies{};
    // Threads that copy local files beside the sweep (0: one by one), where
    // the file system may be used from them.
    int localCopyThreads = 0;
};

// The scanning state with its period counters, the scan cycle driven by the
// one-second timer, and the run of one channel on demand. Everything runs on
// the window's thread; the window's events are dispatched only at the fixed
// points of a cycle and a run.
class ScanEngine
{
public:
    ScanEngine(ScanWindow window, ScanServices services);

    bool isScanning() const { return m_scanning; }
    // A cycle or a channel run is under way: the channel list must not change
    // under it, and no second run may start.
    bool isBusy() const { return m_cycleUnderWay || m_runUnderWay; }

    // Start and Stop. Stop takes effect between channels: a run under way
    // goes on to its end. Start does nothing when the "Работа" page cannot be
    // shown (the settings page could not save), and is refused, with a box
    // that says why, while another program scans the folder.
    void start();
    void stop();

    // One tick of Timer1: the clock, the period count and, when the period
    // has elapsed, the cycle over every channel. An error that ends a cycle
    // is shown in one error box while the timer stays off, and the period
    // restarts when it is answered: a failing channel is never retried under
    // its own box.
    void tick();

    // Runs the channel once whether or not its check mark is set; refused
    // like Start while another program scans the folder.
    void runChannelNow(int index);

    // Runs an enabled channel at once, without the pause before it, because
    // a file arrived in its From folder. Refused (false) while the scan is
    // stopped and while a cycle or a run is under way, so a run never starts
    // inside another; the caller asks again once the work has ended.
    bool runChangedChannel(int index);

    // Cycles ended so far, however they ended: what waits for the next cycle
    // can tell that one has passed.
    int cyclesEnded() const { return m_cyclesEnded; }

    // What the runs remember of their To folders' leftovers, and where their
    // sweeps note what they pass over; a sweep made outside a run shares them.
    LeftoverTemporaries &leftovers() { return m_runTools.leftovers; }
    PassedOverFiles &passedOver() { return m_runTools.passedOver; }

    // Makes the next tick run a cycle, however much of the period is left (a
    // cycle or run under way ends first); the period then counts from it.
    void cycleAtNextTick() { m_cycleAsked = true; }

    // The rule for a scan nobody watches. From here on an error that ends a
    // channel's run ends only that run: `report` is told of it with the
    // channel's name (trimmed), and a cycle goes on with the next channel and
    // ends as usual, so one failing channel never starves the others. An
    // error that ends a cycle all the same (the log cannot be written) goes
    // to `report` too, with no channel. Without this rule every error goes
    // to the prompter's error box, and one in a cycle ends the cycle.
    using ErrorReport = std::function<void(const std::string &channel, const std::exception &error)>;
    void endOnlyTheRunOnError(ErrorReport report) { m_report = std::move(report); }

    // Ends the cycle or run under way at its next dispatch point; `onCutShort`
    // is called once it has let go of everything. Nothing happens when no
    // work is under way.
    void cutShort(std::function<void()> onCutShort);

private:
    void countDown();
    void runCycle();
    // Runs a channel under the error rule in force.
    void runUnderErrorRule(int index, bool forced, RunStart start);
    void reportError(const std::string &channel, const std::exception &error);
    // One channel run between cycles, with the lock and the flag of a run.
    void runOutsideCycle(int index, bool forced, RunStart start);
    void showFullPeriod();
    void restartPeriod();
    void log(const std::string &line);
    void dropDrives();
    void logStopOfCutShortCycle();
    void endCutShort();
    bool lockRefused();
    void releaseLockWhenIdle();

    ScanWindow m_window;
    ScanServices m_services;
    bool m_cutShortAsked = false;
    std::function<void()> m_onCutShort;
    CutShortPump m_pump;
    ChannelRunTools m_runTools;

    ErrorReport m_report;

    bool m_scanning = false;
    bool m_cycleAsked = false;
    bool m_cycleUnderWay = false;
    bool m_runUnderWay = false;
    std::uint32_t m_cycleStartTick = 0; // CycleStartTick
    PeriodCounters m_counters;          // CycleSeconds, CycleMinutes
    int m_gaugeMaximum = 0;             // the period in seconds
    int m_cyclesEnded = 0;
};

} // namespace zolvarin
