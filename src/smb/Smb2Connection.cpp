/*
 * Speaks SMB2 over one TCP socket to a server's disk share. open() connects, negotiates, logs on
 * with NTLM and connects the tree, in that order, and gives a connection only if every step
 * succeeds. Requests then go out through post() and their answers come back through collect();
 * exchange() does both. Several compounds can be under way at once, within the credits the server
 * lends: send() spends them, and receive() adds new ones and files answers by message id. A
 * transport error or timeout closes the socket for good, and nothing here reconnects.
 */
#include "smb/Smb2Connection.h"

#include "smb/Smb2Requests.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <iterator>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace zolvarin {

namespace {

constexpr std::uint32_t kStatusPending = 0x00000103;
constexpr std::uint32_t kStatusMoreProcessing = 0xC0000016;

constexpr std::uint32_t kFlagResponse = 0x00000001;
constexpr std::uint32_t kFlagAsync = 0x00000002;
constexpr std::uint32_t kFlagRelated = 0x00000004;
// The message id, all ones, of what a server sends without being asked, such as an oplock break.
constexpr std::uint64_t kUnsolicited = ~std::uint64_t(0);

constexpr std::uint16_t kDialect202 = 0x0202;
constexpr std::uint16_t kDialect210 = 0x0210;
// 0x0311 is not offered: it requires negotiate contexts, which negotiate() does not write.
constexpr std::uint16_t kDialects[] = {kDialect202, kDialect210, 0x0300, 0x0302};
constexpr std::uint16_t kSigningEnabled = 0x0001;
constexpr std::uint16_t kSigningRequired = 0x0002;
constexpr std::uint32_t kCapLargeMtu = 0x00000004;
// Three flags in one mask, 0x1, 0x2 and 0x4: one set bit is enough for logOn() to refuse the
// session.
constexpr std::uint16_t kSessionGuestNullOrEncrypted = 0x0007;
constexpr std::uint8_t kShareTypeDisk = 0x01;
constexpr std::uint32_t kShareEncryptData = 0x00008000;

// One credit per 64 KiB of data a request moves.
constexpr std::size_t kCreditUnit = 65536;
// Plenty for a worker's files in flight, asked with every request.
constexpr std::uint16_t kCreditsAsked = 64;
// Larger frames are not an SMB2 server's answers to these requests.
constexpr std::size_t kLargestFrame = 16 * 1024 * 1024;
std::uint64_t fileTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return fileTimeOf(now);
}

template <std::size_t Size> std::array<std::uint8_t, Size> randomBytes()
{
    std::random_device source;
    std::array<std::uint8_t, Size> bytes;
    for (std::uint8_t &byte : bytes)
        byte = std::uint8_t(source());
    return bytes;
}

// A security buffer that the body points at (offset from the header's start).
Bytes securityBuffer(const Bytes &body, std::size_t offsetAt, std::size_t lengthAt)
{
    const WireReader reader(body);
    const std::size_t offset = reader.u16(offsetAt);
    // The offset counts from the start of the header, which the body no longer contains, so 64 is
    // subtracted: offset 72 means byte 8 of the body. An offset below 64 would point into the
    // header and gives an empty buffer.
    if (offset < kSmb2HeaderSize)
        return {};
    Bytes buffer = reader.bytes(offset - kSmb2HeaderSize, reader.u16(lengthAt));
    return reader.broken() ? Bytes() : buffer;
}

// True also for an error or hang-up on the socket; the caller's next call on it reports which. A
// signal starts the wait again with the full timeout.
bool waitFor(int socket, short events, std::chrono::milliseconds timeout)
{
    pollfd watched{socket, events, 0};
    int ready;
    do
        ready = poll(&watched, 1, int(timeout.count()));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Tries the server's addresses in turn until one connects. The timeout holds for each attempt, so
// three dead addresses can take three times as long, and the name lookup is not covered by it.
int connectedSocket(const std::string &server, std::chrono::milliseconds timeout)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(server.c_str(), "445", &hints, &found) != 0)
        return -1;
    int connected = -1;
    for (addrinfo *address = found; address && connected < 0; address = address->ai_next) {
        // The socket stays non-blocking for its whole life: sendAll() and readExactly() need that
        // to apply their timeouts.
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0)
            continue;
        int failure = 0;
        socklen_t size = sizeof failure;
        // Writable means only that the attempt is over; SO_ERROR tells whether it succeeded.
        if ((::connect(socket, address->ai_addr, address->ai_addrlen) == 0
             || (errno == EINPROGRESS && waitFor(socket, POLLOUT, timeout)
                 && getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0))) {
            connected = socket;
        } else {
            close(socket);
        }
    }
    freeaddrinfo(found);
    if (connected >= 0) {
        // Small requests go out at once, not after the last one's answer.
        const int on = 1;
        setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return connected;
}

} // namespace

Smb2Connection::Smb2Connection(int socket, std::chrono::milliseconds timeout)
    : m_socket(socket), m_timeout(timeout)
{
}

Smb2Connection::~Smb2Connection()
{
    if (m_socket >= 0)
        close(m_socket);
}

std::unique_ptr<Smb2Connection> Smb2Connection::open(const Target &target,
                                                     const NtlmCredentials &credentials,
                                                     std::chrono::milliseconds timeout)
{
    const int socket = connectedSocket(target.server, timeout);
    if (socket < 0)
        return nullptr;
    // Owns the socket from here on, so a step that fails below closes it on return.
    std::unique_ptr<Smb2Connection> connection(new Smb2Connection(socket, timeout));
    if (!connection->negotiate() || !connection->logOn(credentials) || !connection->connectTree(target))
        return nullptr;
    return connection;
}

// Settles the dialect and the size limits that later requests depend on. It must come first: until
// it has run, send() writes a credit charge of 0.
bool Smb2Connection::negotiate()
{
    WireWriter body;
    body.u16(36);
    body.u16(std::uint16_t(std::size(kDialects)));
    body.u16(kSigningEnabled);
    body.u16(0);
    body.u32(kCapLargeMtu);
    const auto clientGuid = randomBytes<16>();
    body.bytes(clientGuid.data(), clientGuid.size());
    body.u64(0);
    for (const std::uint16_t dialect : kDialects)
        body.u16(dialect);
    const std::optional<Smb2Response> answer = ask({Smb2Command::Negotiate, body.take()});
    if (!answer || answer->status != kStatusSuccess)
        return false;
    const WireReader reader(answer->body);
    const std::uint16_t dialect = reader.u16(4);
    // Messages go out unsigned, so a server that requires signing is refused, as is a dialect that
    // was not offered.
    if (reader.broken() || (reader.u16(2) & kSigningRequired)
        || std::find(std::begin(kDialects), std::end(kDialects), dialect) == std::end(kDialects))
        return false;
    m_dialect = dialect;
    m_multiCredit = dialect >= kDialect210 && (reader.u32(24) & kCapLargeMtu);
    // With multi-credit requests the limit is 16 units of 64 KiB, that is 1 MiB, otherwise a
    // single unit. A server that offers 8 MiB reads is thus read in pieces of at most 1 MiB.
    const std::size_t requestLimit = m_multiCredit ? 16 * kCreditUnit : kCreditUnit;
    m_readLimit = std::min<std::size_t>(reader.u32(32), requestLimit);
    m_writeLimit = std::min<std::size_t>(reader.u32(36), requestLimit);
    // With a limit of 0, no transfer could ever move forward.
    return m_readLimit > 0 && m_writeLimit > 0;
}

// Two rounds: the first answer carries the server's challenge, the second request proves the
// password against it.
bool Smb2Connection::logOn(const NtlmCredentials &credentials)
{
    const auto setupRequest = [](const Bytes &token) {
        WireWriter body;
        body.u16(25);
        body.u8(0);
        body.u8(std::uint8_t(kSigningEnabled));
        body.u32(0);
        body.u32(0);
        // The token follows 24 bytes of fixed fields, so it starts at 64 + 24 = 88 from the
        // header's start.
        body.u16(std::uint16_t(kSmb2HeaderSize + 24));
        body.u16(std::uint16_t(token.size()));
        body.u64(0);
        body.bytes(token);
        return Smb2Request{Smb2Command::SessionSetup, body.take()};
    };
    const std::optional<Smb2Response> first = ask(setupRequest(ntlmNegotiateMessage()));
    // Only a demand for more processing is accepted here, since a challenge has to follow.
    if (!first || first->status != kStatusMoreProcessing)
        return false;
    // Has to be stored before the second request, because send() puts it into each header and the
    // server matches the two rounds by it.
    m_sessionId = first->sessionId;
    const std::optional<NtlmChallenge> challenge = parseNtlmChallenge(securityBuffer(first->body, 4, 6));
    if (!challenge)
        return false;
    Bytes answerToken =
        ntlmAuthenticateMessage(*challenge, credentials, randomBytes<8>(), fileTimeNow());
    const std::optional<Smb2Response> second = ask(setupRequest(answerToken));
    // A guest or anonymous session is not the user's; one the server
    // encrypts is libsmbclient's to speak.
    return second && second->status == kStatusSuccess
           && !(WireReader(second->body).u16(2) & kSessionGuestNullOrEncrypted);
}

bool Smb2Connection::connectTree(const Target &target)
{
    const Bytes path = utf16le("\\\\" + target.server + "\\" + target.share);
    WireWriter body;
    body.u16(9);
    body.u16(0);
    body.u16(std::uint16_t(kSmb2HeaderSize + 8));
    body.u16(std::uint16_t(path.size()));
    body.bytes(path);
    const std::optional<Smb2Response> answer = ask({Smb2Command::TreeConnect, body.take()});
    if (!answer || answer->status != kStatusSuccess)
        return false;
    const WireReader reader(answer->body);
    // Carried by each request from here on, as send() writes it into the header.
    m_treeId = answer->treeId;
    // Only a disk share is taken, and not one that demands encryption, since requests go out in
    // the clear.
    return !reader.broken() && reader.u8(2) == kShareTypeDisk && !(reader.u32(4) & kShareEncryptData);
}

// A compound of one request yields exactly one answer, so front() is always there. The answer may
// still carry an error status, which the caller has to check.
std::optional<Smb2Response> Smb2Connection::ask(const Smb2Request &request)
{
    std::optional<std::vector<Smb2Response>> answers = exchange(Smb2Compound{request});
    if (!answers)
        return std::nullopt;
    return std::move(answers->front());
}

std::uint16_t Smb2Connection::chargeOf(const Smb2Request &request) const
{
    if (!m_multiCredit)
        return 1;
    // Rounds up, and never below 1: a payload of 0 or 65536 bytes costs 1 credit, 65537 bytes cost
    // 2, and 1 MiB costs 16.
    return std::uint16_t(std::max<std::size_t>(1, (request.payload + kCreditUnit - 1) / kCreditUnit));
}

// Sends everything before it waits, so the compounds overlap on the wire. Answers come back in the
// order of the requests, whatever order they arrived in, and one failure gives up the whole
// result.
std::optional<std::vector<Smb2Response>>
Smb2Connection::exchange(const std::vector<Smb2Compound> &compounds)
{
    std::vector<Ticket> tickets;
    for (const Smb2Compound &compound : compounds) {
        std::optional<Ticket> ticket = post(compound);
        if (!ticket)
            return std::nullopt;
        tickets.push_back(std::move(*ticket));
    }
    std::vector<Smb2Response> answers;
    for (const Ticket &ticket : tickets) {
        std::optional<std::vector<Smb2Response>> some = collect(ticket);
        if (!some)
            return std::nullopt;
        std::move(some->begin(), some->end(), std::back_inserter(answers));
    }
    return answers;
}

// Sends a compound once there are credits for all of it: requests costing 1, 16 and 1 need 18.
// Until then it reads answers to earlier compounds, which are kept for their own collect().
std::optional<Smb2Connection::Ticket> Smb2Connection::post(const Smb2Compound &compound)
{
    std::uint64_t charge = 0;
    for (const Smb2Request &request : compound)
        charge += chargeOf(request);
    // Answers give credits back; with none awaited, the server lends fewer
    // than one message needs.
    while (charge > m_credits && !broken()) {
        if (m_awaited.empty())
            fail();
        else
            receive();
    }
    Ticket ticket;
    if (broken() || !send(compound, ticket))
        return std::nullopt;
    // Nothing is read between sending and this line, so no answer can arrive before its id is
    // awaited.
    m_awaited.insert(ticket.begin(), ticket.end());
    return ticket;
}

// Tickets may be collected in any order, but each only once, as its answers are removed from
// m_arrived. Answers that came before the connection broke can still be collected.
std::optional<std::vector<Smb2Response>> Smb2Connection::collect(const Ticket &ticket)
{
    for (const std::uint64_t messageId : ticket)
        while (!m_arrived.contains(messageId))
            if (broken() || !receive())
                return std::nullopt;
    std::vector<Smb2Response> answers;
    for (const std::uint64_t messageId : ticket) {
        const auto arrived = m_arrived.find(messageId);
        answers.push_back(std::move(arrived->second));
        m_arrived.erase(arrived);
    }
    return answers;
}

// Sends header, body, data and padding from where they lie, without joining them, so the compound
// must stay alive until this returns. The ids used are added to the ticket in request order.
bool Smb2Connection::send(const Smb2Compound &compound, Ticket &ticket)
{
    static const std::uint8_t padding[8] = {};
    std::vector<std::array<std::uint8_t, kSmb2HeaderSize>> headers(compound.size());
    // Part 0 is the transport's header, and each request has four parts after it: the second
    // request, index 1, uses parts 5 to 8.
    std::vector<iovec> parts(1 + 4 * compound.size());
    std::size_t length = 0;
    for (std::size_t index = 0; index < compound.size(); ++index) {
        const Smb2Request &request = compound[index];
        const std::uint16_t charge = chargeOf(request);
        // A payload without data, as when reading, costs credits but puts no bytes on the wire.
        const std::size_t size =
            kSmb2HeaderSize + request.body.size() + (request.data ? request.payload : 0);
        // Each request but the last is filled up to a multiple of 8, where the next header has to
        // start: 121 bytes become 128.
        const std::size_t padded = index + 1 < compound.size() ? (size + 7) / 8 * 8 : size;
        WireWriter header;
        header.u32(0x424D53FE); // "\xFESMB"
        header.u16(std::uint16_t(kSmb2HeaderSize));
        // A server of the first dialect, or one not yet met, takes no charge.
        header.u16(m_dialect > kDialect202 ? charge : 0);
        header.u32(0);
        header.u16(std::uint16_t(request.command));
        header.u16(std::max<std::uint16_t>(charge, kCreditsAsked));
        header.u32(request.related ? kFlagRelated : 0);
        // The distance to the next header, or 0 to mark the last one.
        header.u32(index + 1 < compound.size() ? std::uint32_t(padded) : 0);
        header.u64(m_nextMessageId);
        header.u32(0);
        header.u32(m_treeId);
        header.u64(m_sessionId);
        // The signature field, left zero because messages are not signed.
        header.zeros(16);
        std::copy(header.data().begin(), header.data().end(), headers[index].begin());
        // The vector of headers was sized beforehand and does not grow, so this pointer stays
        // valid until the sending is done.
        parts[1 + 4 * index] = {headers[index].data(), kSmb2HeaderSize};
        parts[2 + 4 * index] = {const_cast<std::uint8_t *>(request.body.data()), request.body.size()};
        parts[3 + 4 * index] = {const_cast<std::uint8_t *>(request.data),
                                request.data ? request.payload : 0};
        parts[4 + 4 * index] = {const_cast<std::uint8_t *>(padding), padded - size};
        length += padded;
        ticket.push_back(m_nextMessageId);
        // A request uses up as many ids as credits: with id 10 and a charge of 16, the next one
        // gets 26.
        m_nextMessageId += charge;
        m_credits -= charge;
    }
    // The transport's header: a zero byte and the length, big-endian.
    std::uint8_t transport[4] = {0, std::uint8_t(length >> 16), std::uint8_t(length >> 8),
                                 std::uint8_t(length)};
    parts[0] = {transport, sizeof transport};
    return sendAll(parts.data(), parts.size());
}

// Goes on until every part is out, moving the caller's parts forward as it does. The timeout
// applies to each wait for room in the socket, not to the whole message.
bool Smb2Connection::sendAll(iovec *parts, std::size_t count)
{
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    while (message.msg_iovlen > 0) {
        // MSG_NOSIGNAL turns a closed connection into an error here; without it SIGPIPE could end
        // the process.
        const ssize_t done = ::sendmsg(m_socket, &message, MSG_NOSIGNAL);
        if (done < 0) {
            if (errno == EINTR
                || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_socket, POLLOUT, m_timeout)))
                continue;
            fail();
            return false;
        }
        // Past what went out.
        for (std::size_t left = std::size_t(done); message.msg_iovlen > 0;) {
            // If 100 bytes went out, the 4 of the transport and 64 of the header are done, and the
            // body moves on by 32. Empty parts are passed over even when nothing is left to count,
            // so they cannot keep the outer loop going.
            iovec &part = message.msg_iov[0];
            const std::size_t taken = std::min(left, part.iov_len);
            part.iov_base = static_cast<std::uint8_t *>(part.iov_base) + taken;
            part.iov_len -= taken;
            left -= taken;
            if (part.iov_len > 0)
                break;
            ++message.msg_iov;
            --message.msg_iovlen;
        }
    }
    return true;
}

// Reads one frame, which may hold several answers. True does not mean that an awaited answer came,
// only that the frame was sound, so callers loop.
bool Smb2Connection::receive()
{
    Bytes frame;
    if (!readFrame(frame))
        return false;
    for (std::size_t start = 0; start < frame.size();) {
        const WireReader header(frame.data() + start, frame.size() - start);
        const std::uint32_t next = header.u32(20);
        // A next offset of 0 marks the last answer, which takes the rest of the frame.
        const std::size_t length = next ? next : frame.size() - start;
        // The length is checked before anything is copied. Being at least one header long, it also
        // makes each round move forward.
        if (header.u32(0) != 0x424D53FE || length < kSmb2HeaderSize || length > frame.size() - start
            || !(header.u32(16) & kFlagResponse)) {
            fail();
            return false;
        }
        // Counted for each message, interim and unsolicited ones too, since any of them may grant
        // credits.
        m_credits += header.u16(14);
        const std::uint32_t status = header.u32(8);
        const std::uint64_t messageId = header.u64(24);
        // An interim answer says the final one will follow.
        const bool interim = status == kStatusPending && (header.u32(16) & kFlagAsync);
        // An interim answer leaves its id awaited. An id that is not awaited, or comes a second
        // time, is ignored because erase() finds nothing.
        if (!interim && messageId != kUnsolicited && m_awaited.erase(messageId) == 1) {
            Smb2Response &answer = m_arrived[messageId];
            answer.status = status;
            answer.body.assign(frame.begin() + std::ptrdiff_t(start + kSmb2HeaderSize),
                               frame.begin() + std::ptrdiff_t(start + length));
            answer.sessionId = header.u64(40);
            answer.treeId = header.u32(36);
        }
        start += length;
    }
    return true;
}

bool Smb2Connection::readFrame(Bytes &frame)
{
    std::uint8_t lengthBytes[4];
    if (!readExactly(lengthBytes, sizeof lengthBytes))
        return false;
    // The length is big-endian in the last three bytes: 00 01 00 48 means 65536 + 72 = 65608. A
    // length of 0 gives an empty frame, which receive() passes over.
    const std::size_t length =
        (std::size_t(lengthBytes[1]) << 16) | (std::size_t(lengthBytes[2]) << 8) | lengthBytes[3];
    if (lengthBytes[0] != 0 || length > kLargestFrame) {
        fail();
        return false;
    }
    frame.resize(length);
    return readExactly(frame.data(), length);
}

// Collects the bytes over as many reads as it takes; the timeout starts anew at each wait for
// data. A recv() of 0 means the server closed the connection, which fails like an error.
bool Smb2Connection::readExactly(std::uint8_t *data, std::size_t size)
{
    for (std::size_t got = 0; got < size;) {
        const ssize_t read = ::recv(m_socket, data + got, size - got, 0);
        if (read > 0) {
            got += std::size_t(read);
        } else if (read < 0
                   && (errno == EINTR
                       || ((errno == EAGAIN || errno == EWOULDBLOCK)
                           && waitFor(m_socket, POLLIN, m_timeout)))) {
            continue;
        } else {
            fail();
            return false;
        }
    }
    return true;
}

// May be called again without harm, since -1 keeps the socket from being closed twice, here or in
// the destructor.
void Smb2Connection::fail()
{
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
}

} // namespace zolvarin
