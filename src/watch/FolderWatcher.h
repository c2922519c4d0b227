#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zolvarin {

// What a watched folder reports, always on the thread that started the
// watch. Names are Windows-1251.
class FolderChanges
{
public:
    virtual ~FolderChanges() = default;
    // Files closed after writing, or moved or renamed into the folder.
    virtual void filesArrived(const std::vector<std::string> &names) = 0;
    // Changes were lost on the way (a queue overflowed): any file may be new.
    virtual void namesLost() = 0;
    // The folder is no longer watched; why, in words for the activity log.
    virtual void watchLost(const std::string &reason) = 0;
};

// One folder being watched; watching ends when it goes.
class FolderWatch
{
public:
    virtual ~FolderWatch() = default;
};

struct WatchStart
{
    std::unique_ptr<FolderWatch> watch; // null when the folder cannot be watched
    std::string whyNot;                 // then says why, for the activity log
};

// Watches a channel's From folder (Windows-1251, as the channel names it,
// with its password for a share) for files that arrive in it. A watcher that
// learns only later that it cannot watch reports it through `watchLost`.
class FolderWatcher
{
public:
    virtual ~FolderWatcher() = default;
    virtual WatchStart watch(const std::string &folder, const std::string &password,
                             FolderChanges &changes) = 0;
};

} // namespace zolvarin
