/*
 * Implements the window's ports by keeping each call in public members: texts are appended in call
 * order, clears and dispatches are counted, and options are answered from values the test fills
 * in. Nothing is drawn and no event is dispatched.
 */
#pragma once

#include "platform/WindowPorts.h"

#include <map>
#include <string>
#include <vector>

namespace zolvarin::test {

// Plain stand-ins for the window's views that remember what was done to them.

class RecordingFileList : public FileList
{
public:
    // The count goes on while the names start afresh, which tells a list that was refilled from
    // one filled once.
    void clear() override
    {
        names.clear();
        ++clears;
    }
    void addName(const std::string &name) override { names.push_back(name); }

    std::vector<std::string> names; // in the order they were added
    int clears = 0;
};

class RecordingTextField : public TextField
{
public:
    void setText(const std::string &newText) override
    {
        text = newText;
        history.push_back(newText);
    }

    // The starting text is not in the history, so an empty history means setText was never called.
    std::string text = "_";
    std::vector<std::string> history;
};

class RecordingStatusLine : public StatusLine
{
public:
    void setInfoProcess(const std::string &text) override { infoHistory.push_back(text); }
    void setTime(const std::string &text) override { timeHistory.push_back(text); }

    std::vector<std::string> infoHistory;
    std::vector<std::string> timeHistory;
};

class CountingEventPump : public EventPump
{
public:
    void processEvents() override { ++dispatches; }
    int dispatches = 0;
};

class FixedOptions : public Options
{
public:
    bool isOn(Option option) const override
    {
        // An option the test did not set reads as off.
        const auto found = values.find(option);
        return found != values.end() && found->second;
    }
    std::string logFileName() const override { return logName; }

    std::map<Option, bool> values;
    std::string logName;
};

} // namespace zolvarin::test
