#include "smb/SmbShareConnector.h"

#include "platform/Encoding.h"
#include "platform/LoginUser.h"
#include "platform/NetErrorCodes.h"
#include "smb/SmbFileSystem.h"

#include <libsmbclient.h>

#include <algorithm>
#include <cerrno>
#include <string.h>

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

int failureCode(SmbSession &session, const SmbLocation &location, int error)
{
    if (!isDenial(error))
        return netCodeOf(error);
    // A refused logon and a share closed to this user both read as a denial;
    // the server's own listing, which needs only the logon, tells them apart.
    return isDenial(probeFolder(session, location.serverUrl())) ? NetInvalidPassword : NetAccessDenied;
}

// A second connection for copies, logged on as libsmbclient logs on; null
// where the server wants what only the library speaks.
std::unique_ptr<Smb2ShareFiles> connectOwnRequests(const SmbLocation &location, SmbSession &session,
                                                   const std::string &userName,
                                                   const std::string &password,
                                                   std::chrono::milliseconds timeout)
{
    NtlmCredentials credentials{userName, smbc_getWorkgroup(session.context()), password};
    std::unique_ptr<Smb2Connection> connection =
        Smb2Connection::open({location.server, cp1251ToUtf8(location.share)}, credentials, timeout);
    explicit_bzero(credentials.password.data(), credentials.password.size());
    return connection ? std::make_unique<Smb2ShareFiles>(std::move(connection), location) : nullptr;
}

} // namespace

SmbShareConnector::SmbShareConnector(std::chrono::milliseconds timeout, SessionOpener openSession,
                                     std::shared_ptr<SettleLooks> looks, Copies copies)
    : m_timeout(timeout), m_openSession(std::move(openSession)), m_looks(std::move(looks)),
      m_copies(copies), m_userName(LoginUserName())
{
}

ShareConnection SmbShareConnector::connect(const std::string &remotePath, const std::string &password)
{
    std::optional<SmbLocation> location = SmbLocation::parse(remotePath);
    if (!location)
        return {NetBadNetName, nullptr};
    std::string secret = cp1251ToUtf8(password);
    std::shared_ptr<SmbSession> session = takeSpareSession(secret);
    if (!session)
        session = m_openSession(m_userName, secret, m_timeout);
    if (!session) {
        explicit_bzero(secret.data(), secret.size());
        return {NetNotEnoughMemory, nullptr};
    }

    std::unique_ptr<Smb2ShareFiles> ownRequests =
        m_copies == Copies::Compound
            ? connectOwnRequests(*location, *session, m_userName, secret, m_timeout)
            : nullptr;
    explicit_bzero(secret.data(), secret.size());
    // Where the requests of our own reach the folder, libsmbclient connects
    // only once something asks for it: a copy may never need it.
    const int error =
        ownRequests && ownRequests->reachesFolder() ? 0 : probeFolder(*session, location->url());
    if (error == 0) {
        auto share = std::make_unique<SmbFileSystem>(std::move(session), std::move(*location), m_looks);
        share->copyThrough(std::move(ownRequests));
        return {NetOk, std::move(share)};
    }
    const int code = failureCode(*session, *location, error);
    m_spareSessions.push_back(std::move(session));
    return {code, nullptr};
}

std::shared_ptr<SmbSession> SmbShareConnector::takeSpareSession(const std::string &password)
{
    const auto spare = std::find_if(m_spareSessions.begin(), m_spareSessions.end(),
                                    [&](const auto &session) { return session->logsOnWith(password); });
    if (spare == m_spareSessions.end())
        return nullptr;
    std::shared_ptr<SmbSession> session = std::move(*spare);
    m_spareSessions.erase(spare);
    return session;
}

} // namespace zolvarin
