#pragma once

#include "platform/FileSystem.h"

#include <memory>
#include <string>

namespace zolvarin {

struct ShareConnection
{
    int code = 0; // NetErrorCode; 0 when `share` is set
    std::unique_ptr<FileSystem> share;
};

// Opens a network folder ("\\server\share[\dir...]", Windows-1251) as the
// login user with the given password, which may be empty and then means no
// password at all.
class ShareConnector
{
public:
    virtual ~ShareConnector() = default;
    virtual ShareConnection connect(const std::string &remotePath, const std::string &password) = 0;
};

} // namespace zolvarin
