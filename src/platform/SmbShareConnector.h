#pragma once

#include "platform/ShareConnector.h"

#include <chrono>
#include <string>

namespace zolvarin {

// Connects shares through libsmbclient, one session per connected share,
// and tells the failures apart as far as the library can.
class SmbShareConnector : public ShareConnector
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{15000};

    // The user name is the login user's, as the network provider would use.
    explicit SmbShareConnector(std::chrono::milliseconds timeout = DefaultTimeout);

    ShareConnection connect(const std::string &remotePath, const std::string &password) override;

private:
    std::chrono::milliseconds m_timeout;
    std::string m_userName;
};

} // namespace zolvarin
