#pragma once

#include <string>

namespace zolvarin {

// The small views of the main window through which the core writes to it;
// the UI implements them on the real widgets, tests on plain objects.
// Texts are Windows-1251.

// A list control that keeps its lines sorted as a person reads them.
class FileList
{
public:
    virtual ~FileList() = default;
    virtual void clear() = 0;
    virtual void addName(const std::string &name) = 0;
};

class TextField
{
public:
    virtual ~TextField() = default;
    virtual void setText(const std::string &text) = 0;
};

// LabelInfoProcess and LabelTime.
class StatusLine
{
public:
    virtual ~StatusLine() = default;
    virtual void setInfoProcess(const std::string &text) = 0;
    virtual void setTime(const std::string &text) = 0;
};

// Processes the pending window events and returns.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

enum class Option {
    AutoStart,
    QBefore,
    DetailMessErr,
    YesStopIfError,
    OffChanIfErr,
    ResetAttrFiles,
    YesProt,
    // A file arriving in an enabled channel's From folder runs the channel
    // at once, besides the period.
    InstantChannels,
};

// The options as their controls show them at the moment they are asked.
class Options
{
public:
    virtual ~Options() = default;
    virtual bool isOn(Option option) const = 0;
    // The activity log's file name as its field holds it.
    virtual std::string logFileName() const = 0;
};

} // namespace zolvarin
