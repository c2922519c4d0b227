#include "support/ShareServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zolvarin::test {

std::string loginUserName()
{
    const passwd *entry = getpwuid(getuid());
    return entry ? entry->pw_name : "root";
}

bool somethingListens(const std::string &address)
{
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(445);
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    const bool connected = connect(sock, reinterpret_cast<sockaddr *>(&target), sizeof target) == 0;
    close(sock);
    return connected;
}

// A loopback address of this process's own, so that parallel test processes
// each have a server; one where nothing listens yet.
std::string freeLoopbackAddress()
{
    const unsigned seed = unsigned(getpid());
    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        const unsigned n = seed + attempt * 7919;
        const std::string address =
            "127.0." + std::to_string(n / 250 % 250 + 1) + "." + std::to_string(n % 250 + 2);
        if (!somethingListens(address))
            return address;
    }
    return {};
}

} // namespace zolvarin::test
