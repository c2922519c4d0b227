#pragma once

#include "platform/Prompter.h"
#include "watch/InotifyWatcher.h"
#include "watch/InstantChannels.h"
#include "watch/ShareWatchProcesses.h"

#include <QTimer>

#include <functional>

namespace zolvarin {

// Instant channels on the thread's event loop, beside a scan engine: the
// watchers, a beat of one second that keeps the watches in line with
// the list, and a wake-up when a channel is due. An error that ends a run is
// shown through the prompter, as an error that ends a cycle is. Shares are
// watched by `shareWatchProgram` in its watching mode (none: not watched).
class InstantChannelsDriver
{
public:
    InstantChannelsDriver(ChannelListStore &channels, const Options &options, Clock &clock,
                          ScanEngine &engine, SettleLooks &settleLooks, Prompter &prompter,
                          const QString &shareWatchProgram);
    InstantChannelsDriver(const InstantChannelsDriver &) = delete;
    InstantChannelsDriver &operator=(const InstantChannelsDriver &) = delete;

private:
    void handled(const std::function<void()> &step);
    void wake();

    Prompter &m_prompter;
    InotifyWatcher m_local;
    ShareWatchProcesses m_shares;
    InstantChannels m_instant;
    QTimer m_beat;
    QTimer m_due;
};

} // namespace zolvarin
