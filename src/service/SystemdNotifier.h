#pragma once

#include <chrono>
#include <string>

namespace zolvarin {

// Tells the service manager how the service is doing, through the socket it
// names in $NOTIFY_SOCKET (systemd's notify protocol: one datagram of
// "KEY=value" lines). Without that variable every message is dropped, so the
// service runs the same without a service manager.
class SystemdNotifier
{
public:
    SystemdNotifier();
    ~SystemdNotifier();
    SystemdNotifier(const SystemdNotifier &) = delete;
    SystemdNotifier &operator=(const SystemdNotifier &) = delete;

    // `state` is UTF-8, e.g. "READY=1\nSTATUS=...".
    void notify(const std::string &state) const;

    // How often the manager wants to hear WATCHDOG=1 from this process at
    // the latest ($WATCHDOG_USEC); zero when it does not watch.
    std::chrono::microseconds watchdogInterval() const { return m_watchdog; }

private:
    int m_socket = -1;
    std::string m_address;
    std::chrono::microseconds m_watchdog{0};
};

} // namespace zolvarin
