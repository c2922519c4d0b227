#pragma once

#include "platform/SettleLooks.h"
#include "platform/ShareConnector.h"
#include "smb/SmbSession.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zolvarin {

// Connects shares through libsmbclient, one session per connected share,
// and tells the failures apart as far as the library can.
//
// A session whose share could not be reached is kept for the next attempt
// with the same password: libsmbclient keeps about a hundred bytes of every
// context it makes until the process ends, and a server that stays down for
// days would otherwise cost one context per cycle.
class SmbShareConnector : public ShareConnector
{
public:
    // How copies speak to a connected share: through libsmbclient alone,
    // or, where the server allows it, through requests of our own that
    // travel several to a message (Smb2ShareFiles), as the copy workers do.
    enum class Copies { Library, Compound };

    static constexpr std::chrono::milliseconds DefaultTimeout{15000};
    using SessionOpener = std::function<std::shared_ptr<SmbSession>(
        std::string userName, std::string password, std::chrono::milliseconds timeout)>;

    // The user name is the login user's, as the network provider would use.
    // `looks` judges the settle rule for the shares' sources, across connections.
    explicit SmbShareConnector(std::chrono::milliseconds timeout = DefaultTimeout,
                               SessionOpener openSession = &SmbSession::open,
                               std::shared_ptr<SettleLooks> looks = std::make_shared<SettleLooks>(),
                               Copies copies = Copies::Library);

    ShareConnection connect(const std::string &remotePath, const std::string &password) override;

private:
    std::shared_ptr<SmbSession> takeSpareSession(const std::string &password);

    std::chrono::milliseconds m_timeout;
    SessionOpener m_openSession;
    std::shared_ptr<SettleLooks> m_looks;
    Copies m_copies;
    std::string m_userName;
    std::vector<std::shared_ptr<SmbSession>> m_spareSessions;
};

} // namespace zolvarin
