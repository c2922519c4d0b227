#pragma once

#include "platform/Error.h"
#include "support/FakeClock.h"
#include "support/RecordingPorts.h"
#include "transfer/TemporaryName.h"
#include "transfer/TransferContext.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zolvarin::test {

// Counts dispatches like CountingEventPump and lets a test look at the
// files at every dispatch point.
class InspectingEventPump : public CountingEventPump
{
public:
    void processEvents() override
    {
        CountingEventPump::processEvents();
        if (onDispatch)
            onDispatch();
    }
    std::function<void()> onDispatch;
};

// Remembers how many dispatches had happened when each progress text was set.
class OrderedStatusLine : public RecordingStatusLine
{
public:
    explicit OrderedStatusLine(const CountingEventPump &pump) : m_pump(pump) {}

    void setInfoProcess(const std::string &text) override
    {
        RecordingStatusLine::setInfoProcess(text);
        dispatchesBeforeInfo.push_back(m_pump.dispatches);
    }

    std::vector<int> dispatchesBeforeInfo;

private:
    const CountingEventPump &m_pump;
};

// The collaborators of a copy or a sweep, as plain recording objects, over
// whichever file system the test uses.
struct TransferPorts
{
    explicit TransferPorts(FileSystem &fileSystem)
        : context{fileSystem, clock, status, pump, options, leftovers, passedOver}
    {
    }

    FakeClock clock;
    InspectingEventPump pump;
    OrderedStatusLine status{pump};
    FixedOptions options;
    LeftoverTemporaries leftovers;
    PassedOverFiles passedOver;
    TransferContext context;
};

// The temporary files of copies in a folder of real files, by name, sorted.
inline std::vector<std::string> temporaryFilesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (isTemporaryName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The code of the IoError the action raised; 0 when it raised none.
inline int ioErrorCode(const std::function<void()> &action)
{
    try {
        action();
    } catch (const IoError &error) {
        return error.code();
    }
    return 0;
}

// Every kind of sweep that writes to its To folder, for tests that hold for
// each of them.
struct SweepKind
{
    const char *name;
    bool moveMode;
    bool overwrite;
};
inline constexpr SweepKind kEveryWritingSweep[] = {
    {"copy, overwrite off", false, false},
    {"copy, overwrite on", false, true},
    {"move, overwrite off", true, false},
    {"move, overwrite on", true, true},
};

} // namespace zolvarin::test
