#pragma once

#include "model/ChannelListStore.h"
#include "platform/Clock.h"
#include "platform/SettleLooks.h"
#include "platform/WindowPorts.h"
#include "scan/ScanEngine.h"
#include "transfer/WildcardMask.h"
#include "watch/ChangeQueue.h"
#include "watch/FolderWatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zolvarin {

// What the instant channels work with: the window's (or the service's)
// channel list, options and clock, the scan engine that runs a channel, and
// a watcher for local folders and one for shares.
struct InstantTools
{
    ChannelListStore &channels;
    const Options &options;
    Clock &clock;
    ScanEngine &engine;
    FolderWatcher &localFolders;
    FolderWatcher &shareFolders;
    SettleLooks &settleLooks;
};

// Instant channels: while the scan runs with the option on, the From folder
// of every enabled channel is watched, and a file arriving there that the
// channel's mask takes runs the channel soon after, besides the period.
// A folder that cannot be watched leaves its channels to the period, with
// one line in the activity log; a local folder is tried again at every
// refresh (a folder removed and made again is watched again), a share after
// the next cycle. A run that passed over a file for not having settled yet
// runs again when it would have. Everything runs on the thread of the scan
// engine.
class InstantChannels
{
public:
    // How long a channel gathers changes before it runs.
    static constexpr int kGatherMilliseconds = 100;
    // How soon a run refused because other work was under way is asked for again.
    static constexpr int kBusyRetryMilliseconds = 100;
    // How long after a file passed over would have settled its channel runs
    // again: the time of one more look past the settle time.
    static constexpr int kLookAgainMarginMilliseconds = 50;

    explicit InstantChannels(InstantTools tools);
    ~InstantChannels();
    InstantChannels(const InstantChannels &) = delete;
    InstantChannels &operator=(const InstantChannels &) = delete;

    // Brings the watches in line with the channel list, the option and the
    // scanning state; called on a steady beat. Stopping the scan or switching
    // the option off drops every watch and every waiting change: the next
    // cycle takes what they would have.
    void refresh();

    // Runs the channels that are due, one after another, unless a cycle or
    // a run is under way. An error that ends a run passes on after the
    // waiting changes are dropped; new ones are taken again after the next
    // cycle, so a failing channel is not retried on every file.
    void runDue();

    // Milliseconds until `runDue` has something to do; nothing while no
    // change waits.
    std::optional<int> untilDue();

    // Told whenever a change starts waiting, so that the caller can wake up.
    std::function<void()> onChange;

private:
    class Folder;
    struct Channel
    {
        int index;
        std::string folderKey;
        WildcardMask mask;
    };

    std::vector<Channel> enabledChannels() const;
    void startWatch(Folder &folder);
    void filesArrived(const Folder &folder, const std::vector<std::string> *names);
    void watchLost(Folder &folder, const std::string &reason);
    void queue(int index);
    void lookAgain(int index, int milliseconds);
    void dropAll();

    InstantTools m_tools;
    ChangeQueue m_queue{kGatherMilliseconds};
    std::vector<Channel> m_channels;
    std::map<std::string, std::unique_ptr<Folder>> m_folders;
    bool m_running = false;
    // After an error: changes are taken again once this many cycles have ended.
    std::optional<int> m_heldUntilCycles;
};

} // namespace zolvarin
