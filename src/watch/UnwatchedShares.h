#pragma once

#include "platform/Encoding.h"
#include "watch/FolderWatcher.h"

namespace zolvarin {

// Shares are not watched yet: libsmbclient as Debian 12 ships it keeps its
// working memory in one stack for the whole process, so a notification
// waiting on a thread of its own corrupts the runs on the window's thread.
// Watching a share needs a process of its own; until then a share channel
// works by the period, and the log says so once.
class UnwatchedShares : public FolderWatcher
{
public:
    WatchStart watch(const std::string &, const std::string &, FolderChanges &) override
    {
        return {nullptr, cp1251Text(u"общие папки пока не отслеживаются")};
    }
};

} // namespace zolvarin
