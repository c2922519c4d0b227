#pragma once

#include "model/ChannelListStore.h"
#include "netdrive/NetDrive.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "platform/WindowPorts.h"
#include "scan/ScanPorts.h"
#include "smb/ShareCopyWorkers.h"
#include "transfer/LeftoverTemporaries.h"
#include "transfer/PassedOverFiles.h"

#include <functional>
#include <set>
#include <string>

namespace zolvarin {

// One side of the "Работа" page: a folder's file list and its two counts.
struct FolderViews
{
    FileList &files;
    TextField &count;
    TextField &size;
};

// What a channel run works with. `events` and `waiter` are where the run
// lets the window act; `stop` is the Stop command.
struct ChannelRunTools
{
    ChannelListStore &channels;
    const Options &options;
    Prompter &prompter;
    Clock &clock;
    StatusLine &status;
    ScanDisplay &display;
    EventPump &events;
    EventWaiter &waiter;
    FileSystem &fileSystem;
    NetDrives &netDrives;
    FolderViews from;
    FolderViews to;
    std::function<void()> stop;
    // Told how each run ended, an error that ends it included.
    std::function<void(const RunOutcome &)> ended;
    // From folders on network mounts that the activity log has named.
    std::set<std::string> networkMountsLogged{};
    LeftoverTemporaries leftovers{};
    PassedOverFiles passedOver{};
    // Channel, reason and file of each file passed over that the activity
    // log has named.
    std::set<std::string> passOversLogged{};
    // Where a sweep over a share gets workers that copy several files at once.
    ShareCopySetup shareCopies{};
    // Threads that copy local files beside the sweep; 0: one by one.
    int localCopyThreads = 0;
};

// How a run begins: after the one-second pause that lets a person see which
// channel comes next, or at once, when a change in its From folder asked for
// it and the file should be on its way without delay.
enum class RunStart { AfterPause, AtOnce };

// Runs channel `index` of the list once: its shares bound to Y: and Z:, the
// sweep of its mode, its log lines and, when a share cannot be reached, the
// error policy. Without `forced` a channel whose check mark is cleared is
// passed over. Both drives are dropped, the cursor restored and "Finish"
// shown however the run ends; an error then passes on to the caller.
void RunChannel(ChannelRunTools &tools, bool forced, int index, RunStart start = RunStart::AfterPause);

// Waits at least `milliseconds` on the tick counter while the window stays
// live: its events are dispatched and the clock shown as they come, without
// spinning.
void PauseWithEvents(ChannelRunTools &tools, int milliseconds);

} // namespace zolvarin
