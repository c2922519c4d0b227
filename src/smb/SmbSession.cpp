/*
 * Sets up a libsmbclient context that logs on with one fixed user name and password. The session's
 * address is stored in the context as user data, and the callback finds the credentials through it
 * when the library asks. The session owns the context, so whoever uses the context must keep the
 * session alive meanwhile.
 */
#include "smb/SmbSession.h"

#include <libsmbclient.h>

#include <algorithm>
#include <cstring>
#include <string.h>

namespace zolvarin {

namespace {

// Text too long for the buffer is cut to leave room for the terminator: "admin" in 4 bytes becomes
// "adm".
void copyText(const std::string &text, char *buffer, int size)
{
    if (size <= 0)
        return;
    const std::size_t length = std::min(text.size(), std::size_t(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

SmbSession::SmbSession(std::string userName, std::string password)
    : m_userName(std::move(userName)), m_password(std::move(password))
{
}

std::shared_ptr<SmbSession> SmbSession::open(std::string userName, std::string password,
                                             std::chrono::milliseconds timeout)
{
    std::shared_ptr<SmbSession> session(new SmbSession(std::move(userName), std::move(password)));
    SMBCCTX *context = smbc_new_context();
    if (!context)
        return nullptr;
    // Only the credentials given here: no anonymous retry, no Kerberos
    // tickets or cached credentials of the user.
    smbc_setOptionNoAutoAnonymousLogin(context, true);
    smbc_setOptionUseKerberos(context, false);
    smbc_setOptionFallbackAfterKerberos(context, false);
    smbc_setOptionUseCCache(context, false);
    smbc_setOptionOpenShareMode(context, SMBC_SHAREMODE_DENY_NONE);
    smbc_setTimeout(context, int(timeout.count()));
    smbc_setOptionUserData(context, session.get());
    smbc_setFunctionAuthDataWithContext(context, &SmbSession::supplyCredentials);
    if (!smbc_init_context(context)) {
        // The session does not hold the context yet, so its destructor will not free it a second
        // time.
        smbc_free_context(context, 1);
        return nullptr;
    }
    session->m_context = context;
    return session;
}

SmbSession::~SmbSession()
{
    // Freed before the members go, since the callback reads them through a raw pointer.
    if (m_context)
        smbc_free_context(m_context, 1);
    // Leave no copy of the password behind in freed memory.
    explicit_bzero(m_password.data(), m_password.size());
}

// Server and share are ignored: the same credentials answer every request, and the workgroup
// buffer stays untouched.
void SmbSession::supplyCredentials(SMBCCTX *context, const char *, const char *, char *, int,
                                   char *userName, int userNameSize, char *password, int passwordSize)
{
    const auto *session = static_cast<const SmbSession *>(smbc_getOptionUserData(context));
    copyText(session->m_userName, userName, userNameSize);
    copyText(session->m_password, password, passwordSize);
}

} // namespace zolvarin
