/*
 * Drives InstantChannels from two timers. The beat calls refresh every second and the single-shot
 * timer calls runDue; either way handled finishes by calling wake, which sets the single-shot
 * timer from untilDue. A new change calls wake through onChange, so it need not wait for the next
 * beat.
 */
#include "watch/InstantChannelsDriver.h"

#include <exception>

namespace zolvarin {

InstantChannelsDriver::InstantChannelsDriver(ChannelListStore &channels, const Options &options,
                                             Clock &clock, ScanEngine &engine,
                                             SettleLooks &settleLooks, Prompter &prompter,
                                             const QString &shareWatchProgram)
    : m_prompter(prompter), m_shares(shareWatchProgram),
      m_instant({channels, options, clock, engine, m_local, m_shares, settleLooks})
{
    m_instant.onChange = [this] { wake(); };
    m_due.setSingleShot(true);
    QObject::connect(&m_due, &QTimer::timeout, [this] { handled([this] { m_instant.runDue(); }); });
    m_beat.setInterval(1000);
    QObject::connect(&m_beat, &QTimer::timeout, [this] { handled([this] { m_instant.refresh(); }); });
    m_beat.start();
}

// Errors stop here, at the edge of the event loop; the next wake-up is set
// however the step ended.
void InstantChannelsDriver::handled(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &error) {
        // Set before the prompter is called, because an error box can hold this function until it
        // is closed.
        wake();
        m_prompter.error(error.what());
        return;
    }
    wake();
}

void InstantChannelsDriver::wake()
{
    // Starting a running timer restarts it, so the latest answer replaces the earlier one.
    if (const std::optional<int> due = m_instant.untilDue())
        m_due.start(*due);
    else
        m_due.stop();
}

} // namespace zolvarin
