/*
 * Turns worker messages into single socket packets and back. A packet is the call's byte followed
 * by the fields, each closed by a zero byte, with at most one descriptor attached as control data.
 * The public send and receive functions differ only in whether they wait and in how much of the
 * outcome they report; the shared helpers do the work and wipe their packet buffers. Numbers,
 * stamps and times travel as decimal text in fields found by index.
 */
#include "smb/ShareCopyProtocol.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string.h>
#include <sys/socket.h>

namespace zolvarin {
namespace {

// Paths, a password and a progress text fit many times over.
constexpr std::size_t kLargestMessage = 65536;

// Needs at least one byte, which receive() makes sure of. "R7" and a zero byte give the call R and
// one field "7"; two zero bytes in a row give an empty field, so later indexes hold. A field with
// a zero byte inside would arrive as two.
WorkerMessage parse(const char *data, std::size_t size, int descriptor)
{
    WorkerMessage message{WorkerCall(data[0]), {}, descriptor};
    for (std::size_t start = 1; start < size;) {
        const char *end = static_cast<const char *>(std::memchr(data + start, '\0', size - start));
        const std::size_t length = end ? std::size_t(end - (data + start)) : size - start;
        message.fields.emplace_back(data + start, length);
        start += length + 1;
    }
    return message;
}

std::optional<WorkerMessage> receive(int socket, int flags, bool &gone)
{
    // Not cleared first: most looks find nothing waiting.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kLargestMessage);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    iovec data{buffer.get(), kLargestMessage};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = recvmsg(socket, &header, flags | MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    // Zero means the other end has closed, since every packet sent here has at least its call
    // byte. An empty queue on a non-waiting look is not counted as gone.
    gone = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    if (got <= 0)
        return std::nullopt;
    int descriptor = -1;
    if (const cmsghdr *attached = CMSG_FIRSTHDR(&header);
        attached && attached->cmsg_level == SOL_SOCKET && attached->cmsg_type == SCM_RIGHTS)
        std::memcpy(&descriptor, CMSG_DATA(attached), sizeof descriptor);
    // The fields are copies, so wiping the buffer does not touch them; a caller that receives a
    // password has to wipe its field itself.
    WorkerMessage message = parse(buffer.get(), std::size_t(got), descriptor);
    // It may have held a password.
    explicit_bzero(buffer.get(), std::size_t(got));
    return message;
}

} // namespace

// A missing, empty, non-numeric or overflowing field gives 0, so a caller cannot tell these from a
// sent 0. Digits before other text count: "12ab" gives 12.
std::int64_t WorkerMessage::number(std::size_t index) const
{
    std::int64_t value = 0;
    if (index < fields.size())
        std::from_chars(fields[index].data(), fields[index].data() + fields[index].size(), value);
    return value;
}

const std::string &WorkerMessage::text(std::size_t index) const
{
    // Static, so that the reference returned for a missing field stays valid; other references
    // live only as long as the message's fields.
    static const std::string none;
    return index < fields.size() ? fields[index] : none;
}

void appendStamp(std::vector<std::string> &fields, const FileStamp &stamp)
{
    fields.push_back(std::to_string(stamp.length));
    fields.push_back(std::to_string(stamp.modifiedNs));
    fields.push_back(std::to_string(stamp.changedNs));
}

FileStamp stampAt(const WorkerMessage &message, std::size_t index)
{
    return {message.number(index), message.number(index + 1), message.number(index + 2)};
}

void appendTime(std::vector<std::string> &fields, const std::optional<timespec> &time)
{
    // Three fields are written even without a time, so whatever follows keeps its index. The
    // leading flag keeps "no time" apart from a time of 0 seconds.
    fields.push_back(time ? "1" : "0");
    fields.push_back(std::to_string(time ? time->tv_sec : 0));
    fields.push_back(std::to_string(time ? time->tv_nsec : 0));
}

std::optional<timespec> timeAt(const WorkerMessage &message, std::size_t index)
{
    if (message.number(index) == 0)
        return std::nullopt;
    return timespec{time_t(message.number(index + 1)), long(message.number(index + 2))};
}

bool makeWorkerSocketPair(int (&ends)[2])
{
    return socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0;
}

namespace {

Sent send(int socket, const WorkerMessage &message, int flags)
{
    std::string packet(1, char(message.call));
    for (const std::string &field : message.fields) {
        packet += field;
        packet += '\0';
    }
    iovec data{packet.data(), packet.size()};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))]{};
    // The receiver gets its own duplicate of the descriptor; the sender's stays open and remains
    // the sender's to close.
    if (message.descriptor >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr *attached = CMSG_FIRSTHDR(&header);
        attached->cmsg_level = SOL_SOCKET;
        attached->cmsg_type = SCM_RIGHTS;
        attached->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(attached), &message.descriptor, sizeof(int));
    }
    // MSG_NOSIGNAL turns a vanished reader into an error return; without it SIGPIPE would by
    // default end the process.
    ssize_t put;
    do
        put = sendmsg(socket, &header, MSG_NOSIGNAL | flags);
    while (put < 0 && errno == EINTR);
    // Read from errno before any other call can change it.
    const bool full = put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    explicit_bzero(packet.data(), packet.size());
    return put == ssize_t(packet.size()) ? Sent::Yes : full ? Sent::Full : Sent::Failed;
}

} // namespace

bool sendMessage(int socket, const WorkerMessage &message)
{
    return send(socket, message, 0) == Sent::Yes;
}

Sent sendMessageIfRoom(int socket, const WorkerMessage &message)
{
    return send(socket, message, MSG_DONTWAIT);
}

std::optional<WorkerMessage> receiveMessage(int socket)
{
    // Not passed on: this call waits, so an empty result already means the end or an error.
    bool gone = false;
    return receive(socket, 0, gone);
}

std::optional<WorkerMessage> receiveWaitingMessage(int socket, bool &gone)
{
    return receive(socket, MSG_DONTWAIT, gone);
}

} // namespace zolvarin
