#pragma once

#include "support/ShareServer.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace zolvarin::test {

// A private smbd for one test process: its own loopback address on port 445,
// its own configuration and state under a temporary folder, guests refused,
// and the login user as its one Samba user with `password` (configuration:
// samba.conf.in). The server and every helper it starts end with this object,
// or with the test process if that dies first.
// Shares: "share" (read and write, folder `shareFolder()`) and "closed" (the
// same folder, the user refused).
class SambaServer : public ShareServer
{
public:
    // Starts the server; fails the test (fatal) when it cannot.
    // `globalSettings`: smb.conf lines added to its [global] section.
    explicit SambaServer(std::string globalSettings = {});
    ~SambaServer() override;

    SambaServer(const SambaServer &) = delete;
    SambaServer &operator=(const SambaServer &) = delete;

    // Kills the server, its helpers and every session it serves, as a crash or
    // a power cut would; returns once all of them are gone.
    void kill();

    // Runs smbclient's commands on "share" as the Samba user; its exit status.
    int runClient(const std::string &commands) const;

private:
    void start();

    std::string m_globalSettings;
    std::filesystem::path m_root;
    pid_t m_pid = -1;
};

} // namespace zolvarin::test
