#pragma once

#include "support/ShareServer.h"

#include <sys/types.h>

namespace zolvarin::test {

// A second, independent SMB2 server: impacket's smbserver.py, as a test's
// own process that ends with this object or with the test process. Offices
// run servers other than Samba; what holds for Samba's answers must hold for
// a correct server's too.
class ImpacketServer : public ShareServer
{
public:
    // Whether the server can be started here (python3-impacket installed).
    static bool isInstalled();

    // Starts the server; fails the test (fatal) when it cannot.
    ImpacketServer();
    ~ImpacketServer() override;

    ImpacketServer(const ImpacketServer &) = delete;
    ImpacketServer &operator=(const ImpacketServer &) = delete;

private:
    void start();

    std::filesystem::path m_root;
    pid_t m_pid = -1;
};

} // namespace zolvarin::test
