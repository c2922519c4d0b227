#pragma once

#include "netdrive/FileAccess.h"
#include "scan/ScanEngine.h"
#include "support/FakeClock.h"
#include "support/MemoryChannelList.h"
#include "support/RecordingPorts.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zolvarin::test {

class RecordingScanDisplay : public ScanDisplay
{
public:
    void setTitle(const std::string &text) override { title = text; }
    void setGauge(int maximum, int progress) override
    {
        gaugeMaximum = maximum;
        gaugeProgress = progress;
    }
    void setRemain(const std::string &text) override { remain = text; }
    void setRunCaption(const std::string &caption) override { runCaption = caption; }
    void setBusyCursor(bool isBusy) override { busy = isBusy; }
    void showScanning(bool scanning) override { scanningShown = scanning; }
    bool showWorkPage() override
    {
        ++workPageShown;
        return !workPageRefused;
    }

    std::string title = "_";
    std::string remain = "_";
    std::string runCaption;
    int gaugeMaximum = -1;
    int gaugeProgress = -1;
    bool busy = false;
    bool scanningShown = false;
    int workPageShown = 0;
    // The settings page could not save, so its page change refused.
    bool workPageRefused = false;
};

// The period field as a user may have left it: any text, any number.
class FakePeriodBox : public PeriodBox
{
public:
    bool inSeconds() const override { return seconds; }
    std::string text() const override { return typed; }
    int value() const override { return number; }
    void setValue(int value) override
    {
        number = value;
        typed = std::to_string(value);
    }

    bool seconds = false;
    std::string typed = "5";
    int number = 5;
};

class RecordingTimer : public TimerSwitch
{
public:
    void switchOn() override
    {
        on = true;
        ++switchOns;
    }
    void switchOff() override { on = false; }

    bool on = true;
    int switchOns = 0;
};

// The window's dispatch points: a wait moves the fake clock on by what it
// asks for, and a test may act at any dispatch, as a user would.
class ScriptedPump : public EventPump, public EventWaiter
{
public:
    explicit ScriptedPump(FakeClock &clock) : m_clock(clock) {}

    void processEvents() override
    {
        ++dispatches;
        act();
    }
    void waitForEvents(int maxMilliseconds) override
    {
        ++waits;
        m_clock.advance(std::uint32_t(maxMilliseconds));
        act();
    }

    // Called at every dispatch and wait while set.
    std::function<void()> atDispatch;
    int dispatches = 0;
    int waits = 0;

private:
    void act()
    {
        if (atDispatch)
            atDispatch();
    }

    FakeClock &m_clock;
};

// The folder as the scan shares it: a lock that a test may refuse, and the
// catch-up before each cycle, where a test may change the files' contents.
class RecordingScanFolder : public ScanFolder
{
public:
    std::optional<std::string> takeScanLock() override
    {
        ++takes;
        if (refusal)
            return refusal;
        held = true;
        return std::nullopt;
    }
    void releaseScanLock() override { held = false; }
    void catchUp() override
    {
        ++catchUps;
        if (atCatchUp)
            atCatchUp();
    }
    void recordRun(const RunOutcome &outcome) override { runs.push_back(outcome); }
    void recordNextCycle(std::optional<std::chrono::seconds> in) override { nextCycle = in; }

    std::optional<std::string> refusal;
    std::function<void()> atCatchUp;
    std::vector<RunOutcome> runs;
    std::optional<std::chrono::seconds> nextCycle;
    bool held = false;
    int takes = 0;
    int catchUps = 0;
};

// The scan engine over plain stand-ins for the window, with real files and
// the real share back end.
class ScanFixture : public testing::Test
{
protected:
    ScanFixture()
    {
        options.logName = logPath();
        options.values[Option::YesProt] = true;
    }

    std::string logPath() const { return folder.path("log.txt"); }

    // A channel whose folders are under the test's folder (or shares).
    void addChannel(const std::string &name, bool enabled, const std::string &definition)
    {
        channels.names.push_back({name, enabled});
        channels.definitions.push_back(definition);
    }
    std::string localChannel(const char *mode, const std::string &from, const std::string &to) const
    {
        return std::string("ModeChan=") + mode + ";Mask=*.*; ReWrite=0; FromAddr=" + folder.path(from)
               + "; FromPsw=; ToAddr=" + folder.path(to) + "; ToPsw=;";
    }

    // The log's lines, each entry without its leading stamp.
    std::vector<std::string> logLines() const;

    // Starts a scan of one second and lets that second pass.
    void startAndElapseOneSecond()
    {
        period.seconds = true;
        period.setValue(1);
        engine.start();
        clock.advance(1000);
        engine.tick();
    }

    TempFolder folder;
    MemoryChannelList channels;
    FixedOptions options;
    RecordingStatusLine status;
    RecordingScanDisplay display;
    FakePeriodBox period;
    RecordingTimer timer;
    RecordingFileList fromFiles, toFiles;
    RecordingTextField fromCount, fromSize, toCount, toSize;
    ScriptedPrompter prompter;
    FakeClock clock;
    ScriptedPump pump{clock};
    FileAccess files;
    RecordingScanFolder scanFolder;
    ScanEngine engine{
        ScanWindow{channels,
                   options,
                   status,
                   display,
                   period,
                   timer,
                   {fromFiles, fromCount, fromSize},
                   {toFiles, toCount, toSize}},
        ScanServices{prompter, clock, pump, pump, files.fileSystem(), files.netDrives(), scanFolder}};
};

} // namespace zolvarin::test
