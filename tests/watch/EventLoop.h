#pragma once

#include "watch/FolderWatcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <string>
#include <vector>

namespace zolvarin::test {

// The event loop that real watchers report through, made once per process.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_watch";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// A fixture's first base: the event loop is there before any watcher.
struct WithApplication
{
    WithApplication() { ensureApplication(); }
};

// Dispatches events until `done` holds, or fails after ten seconds.
inline bool dispatchUntil(const std::function<bool()> &done)
{
    ensureApplication();
    const QDeadlineTimer deadline(10'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Dispatches what arrives for a while: a report that should not come has
// its chance to.
inline void dispatchFor(int milliseconds)
{
    ensureApplication();
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A listener that keeps every report.
class RecordingChanges : public FolderChanges
{
public:
    void filesArrived(const std::vector<std::string> &arrived) override
    {
        names.insert(names.end(), arrived.begin(), arrived.end());
    }
    void namesLost() override { ++namesLostReports; }
    void watchLost(const std::string &reason) override { reasons.push_back(reason); }

    std::vector<std::string> names;
    int namesLostReports = 0;
    std::vector<std::string> reasons;
};

} // namespace zolvarin::test
