#include "smb/ShareFolderNotice.h"

#include "platform/Encoding.h"
#include "platform/FileDescriptor.h"
#include "platform/LoginUser.h"
#include "smb/SmbPath.h"
#include "smb/SmbSession.h"
#include "smb/SmbShareConnector.h"

#include <libsmbclient.h>

#include <cerrno>
#include <csignal>
#include <string.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace zolvarin {
namespace {

// Where the watch's names go; broken once nobody reads them.
struct NameSink
{
    int fd;
    bool broken = false;
};

bool readToEnd(int fd, std::string &text)
{
    char buffer[512];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.append(buffer, std::size_t(got));
    }
    explicit_bzero(buffer, sizeof buffer);
    return true;
}

// A name added, renamed in, or written to: the server has no word for a
// file closed after writing, so a write counts, and the run that follows
// decides what it takes.
bool isArrival(std::uint32_t action)
{
    return action == SMBC_NOTIFY_ACTION_ADDED || action == SMBC_NOTIFY_ACTION_NEW_NAME
           || action == SMBC_NOTIFY_ACTION_MODIFIED;
}

int notified(const smbc_notify_callback_action *actions, size_t count, void *data)
{
    auto &sink = *static_cast<NameSink *>(data);
    std::string names;
    for (size_t i = 0; i < count; ++i)
        if (isArrival(actions[i].action) && actions[i].filename) {
            names += actions[i].filename;
            names += '\0';
        }
    if (!names.empty() && writeWhole(sink.fd, names) != 0) {
        sink.broken = true;
        return 1;
    }
    return 0;
}

// Waits for the server's notifications until the connection or the reader goes.
int watchFolder(SMBCCTX *context, const std::string &url, int output)
{
    errno = 0;
    SMBCFILE *folder = smbc_getFunctionOpendir(context)(context, url.c_str());
    if (!folder)
        return smbFailureCode();
    NameSink sink{output};
    errno = 0;
    const int result = smbc_getFunctionNotify(context)(
        context, folder, false, SMBC_NOTIFY_CHANGE_FILE_NAME | SMBC_NOTIFY_CHANGE_LAST_WRITE, 0,
        &notified, &sink);
    // A notification that ends without an error is a connection that ended all the same.
    const int error = sink.broken ? EPIPE : result < 0 ? smbFailureCode() : ECONNRESET;
    smbc_getFunctionClosedir(context)(context, folder);
    return error;
}

} // namespace

int WatchShareFolder(int input, int output)
{
    // Ends with the program it watches for, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::string request;
    const bool read = readToEnd(input, request);
    const std::size_t folderEnd = request.find('\0');
    const std::size_t passwordEnd = request.find('\0', folderEnd + 1);
    if (!read || passwordEnd == std::string::npos) {
        explicit_bzero(request.data(), request.size());
        return EINVAL;
    }
    const std::optional<SmbLocation> location = SmbLocation::parse(request.substr(0, folderEnd));
    std::string password =
        cp1251ToUtf8(std::string_view(request).substr(folderEnd + 1, passwordEnd - folderEnd - 1));
    explicit_bzero(request.data(), request.size());
    if (!location) {
        explicit_bzero(password.data(), password.size());
        return ENOENT;
    }
    const std::shared_ptr<SmbSession> session =
        SmbSession::open(LoginUserName(), password, SmbShareConnector::DefaultTimeout);
    explicit_bzero(password.data(), password.size());
    if (!session)
        return ENOMEM;
    return watchFolder(session->context(), location->url(), output);
}

} // namespace zolvarin
