#pragma once

#include "watch/FolderWatcher.h"

#include <QString>

namespace zolvarin {

// Watches each share folder through a process of its own: a front end's
// executable started in its watching mode, which logs on to the share over
// its own connection and reports the names that arrive through a pipe that
// the thread's event loop reads. The scan's thread never waits for a server,
// and this process's libsmbclient is never used from a second thread.
// A watching process that ends reports the watch lost, with its cause.
class ShareWatchProcesses : public FolderWatcher
{
public:
    // `program` is the executable with the watching mode; empty when there
    // is none, and then shares are not watched.
    explicit ShareWatchProcesses(QString program);

    WatchStart watch(const std::string &folder, const std::string &password,
                     FolderChanges &changes) override;

private:
    class Watch;

    QString m_program;
};

} // namespace zolvarin
