#pragma once

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

typedef struct _SMBCCTX SMBCCTX;

namespace zolvarin {

// The code of a libsmbclient call that just failed. The caller clears errno
// before the call: the library does not set it on every failure path.
inline int smbFailureCode()
{
    return errno ? errno : EIO;
}

// One libsmbclient context with its own credentials. The password reaches the
// library only through the authentication callback; no URL ever holds it.
class SmbSession
{
public:
    // Null when the library cannot set up a context.
    static std::shared_ptr<SmbSession> open(std::string userName, std::string password,
                                            std::chrono::milliseconds timeout);
    ~SmbSession();

    SmbSession(const SmbSession &) = delete;
    SmbSession &operator=(const SmbSession &) = delete;

    SMBCCTX *context() const { return m_context; }
    bool logsOnWith(const std::string &password) const { return m_password == password; }

private:
    SmbSession(std::string userName, std::string password);
    static void supplyCredentials(SMBCCTX *context, const char *server, const char *share,
                                  char *workgroup, int workgroupSize, char *userName, int userNameSize,
                                  char *password, int passwordSize);

    std::string m_userName;
    std::string m_password;
    SMBCCTX *m_context = nullptr;
};

} // namespace zolvarin
