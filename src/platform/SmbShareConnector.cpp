#include "platform/SmbShareConnector.h"

#include "platform/Encoding.h"
#include "platform/LoginUser.h"
#include "platform/NetErrorCodes.h"
#include "platform/SmbFileSystem.h"

#include <libsmbclient.h>

#include <cerrno>

namespace zolvarin {

namespace {

// Opens and closes the folder; the errno of the failure, 0 on success.
int probeFolder(SmbSession &session, const std::string &url)
{
    SMBCCTX *context = session.context();
    errno = 0;
    SMBCFILE *dir = smbc_getFunctionOpendir(context)(context, url.c_str());
    if (!dir)
        return smbFailureCode();
    smbc_getFunctionClosedir(context)(context, dir);
    return 0;
}

bool isDenial(int error)
{
    return error == EACCES || error == EPERM;
}

int netCodeOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENOTDIR: return NetBadNetName;
    case ECONNREFUSED:
    case ECONNRESET:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
    case EINVAL: // the server name did not resolve
        return NetBadNetPath;
    case ENOMEM: return NetNotEnoughMemory;
    default: return NetUnexpectedError;
    }
}

} // namespace

SmbShareConnector::SmbShareConnector(std::chrono::milliseconds timeout)
    : m_timeout(timeout), m_userName(LoginUserName())
{
}

ShareConnection SmbShareConnector::connect(const std::string &remotePath, const std::string &password)
{
    std::optional<SmbLocation> location = SmbLocation::parse(remotePath);
    if (!location)
        return {NetBadNetName, nullptr};
    std::shared_ptr<SmbSession> session =
        SmbSession::open(m_userName, cp1251ToUtf8(password), m_timeout);
    if (!session)
        return {NetNotEnoughMemory, nullptr};

    const int error = probeFolder(*session, location->url());
    if (error == 0)
        return {NetOk, std::make_unique<SmbFileSystem>(std::move(session), std::move(*location))};
    if (!isDenial(error))
        return {netCodeOf(error), nullptr};
    // A refused logon and a share closed to this user both read as a denial;
    // the server's own listing, which needs only the logon, tells them apart.
    return {isDenial(probeFolder(*session, location->serverUrl())) ? NetInvalidPassword
                                                                   : NetAccessDenied,
            nullptr};
}

} // namespace zolvarin
