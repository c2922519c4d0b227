#include "service/SystemdNotifier.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zolvarin {
namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// WATCHDOG_PID, when set, names the process the manager watches.
std::chrono::microseconds watchdogFromEnvironment()
{
    const std::string pid = environment("WATCHDOG_PID");
    if (!pid.empty() && std::strtol(pid.c_str(), nullptr, 10) != long(::getpid()))
        return std::chrono::microseconds(0);
    const long long microseconds = std::strtoll(environment("WATCHDOG_USEC").c_str(), nullptr, 10);
    return std::chrono::microseconds(microseconds > 0 ? microseconds : 0);
}

} // namespace

SystemdNotifier::SystemdNotifier() : m_address(environment("NOTIFY_SOCKET"))
{
    // A path, or an abstract name written with a leading "@".
    if (m_address.empty() || m_address.size() >= sizeof(sockaddr_un::sun_path)
        || (m_address[0] != '/' && m_address[0] != '@'))
        return;
    m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    m_watchdog = watchdogFromEnvironment();
}

SystemdNotifier::~SystemdNotifier()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void SystemdNotifier::notify(const std::string &state) const
{
    if (m_socket < 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_address.data(), m_address.size());
    if (address.sun_path[0] == '@')
        address.sun_path[0] = '\0';
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + m_address.size());
    // A manager that has gone away, or reads too slowly, is no reason to
    // stop moving files: a message that does not fit now is dropped.
    [[maybe_unused]] const ssize_t sent =
        ::sendto(m_socket, state.data(), state.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr *>(&address), length);
}

} // namespace zolvarin
