#pragma once

#include "platform/WindowPorts.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace zolvarin {

// The views of the main window that the scan engine writes to and reads,
// beyond the channel list, the options and the status line. Texts are
// Windows-1251.

// The scan's own displays: the application title, the period gauge and the
// time left beside it, the caption over the channel's file lists, the
// window's cursor, and the controls that follow the scanning state.
class ScanDisplay
{
public:
    virtual ~ScanDisplay() = default;
    virtual void setTitle(const std::string &title) = 0;
    // The gauge keeps its progress within 0 and its maximum.
    virtual void setGauge(int maximum, int progress) = 0;
    virtual void setRemain(const std::string &text) = 0;
    virtual void setRunCaption(const std::string &caption) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // Start and Stop enabled, the about button shown, as the state asks.
    virtual void showScanning(bool scanning) = 0;
    // Brings the "Работа" page forward the way a user's click does, through
    // the page change's own handler; false when that handler refused it.
    virtual bool showWorkPage() = 0;
};

// The scan period field and its unit.
class PeriodBox
{
public:
    virtual ~PeriodBox() = default;
    virtual bool inSeconds() const = 0;
    virtual std::string text() const = 0;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
};

// Timer1: switched off for the length of a tick, on again after it.
class TimerSwitch
{
public:
    virtual ~TimerSwitch() = default;
    virtual void switchOn() = 0;
    virtual void switchOff() = 0;
};

// Sleeps until a window event arrives or the time is up, dispatching what
// arrives; lets a pause keep the window live without using the processor.
class EventWaiter
{
public:
    virtual ~EventWaiter() = default;
    virtual void waitForEvents(int maxMilliseconds) = 0;
};

// How one run of a channel ended.
struct RunOutcome
{
    std::string channel; // its name, trimmed
    bool ok = true;
    // What reached the To folder, copied or moved.
    std::int64_t files = 0;
    std::uint64_t bytes = 0;
    std::string error; // what ended it, empty when it went well
};

// The folder whose channels are scanned, as other programs may share it: one
// program scans it at a time, and another may edit its files meanwhile.
class ScanFolder
{
public:
    virtual ~ScanFolder() = default;
    // Makes this program the folder's one scanner; the text that says why
    // not (Windows-1251) when another program scans it.
    virtual std::optional<std::string> takeScanLock() = 0;
    virtual void releaseScanLock() = 0;
    // Before a cycle: takes in the folder's files as other programs left them.
    virtual void catchUp() = 0;
    // For whoever asks how the scan goes: each run as it ends, and when the
    // next cycle is due (none while the scan is stopped). Never raises.
    virtual void recordRun(const RunOutcome &outcome) = 0;
    virtual void recordNextCycle(std::optional<std::chrono::seconds> in) = 0;
};

} // namespace zolvarin
