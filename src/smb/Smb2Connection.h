#pragma once

#include "smb/NtlmLogon.h"
#include "smb/WireBytes.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/uio.h>
#include <vector>

namespace zolvarin {

// SMB2 command codes this client sends.
enum class Smb2Command : std::uint16_t {
    Negotiate = 0x0000,
    SessionSetup = 0x0001,
    TreeConnect = 0x0003,
    Create = 0x0005,
    Close = 0x0006,
    Read = 0x0008,
    Write = 0x0009,
    QueryInfo = 0x0010,
    SetInfo = 0x0011,
};

constexpr std::size_t kSmb2HeaderSize = 64;

// One request of a compound: its command and the body after the header
// (offsets in a body count from the header's start), then `data` where it
// carries some, sent from where it lies. A related request acts on the
// file the one before it opened.
struct Smb2Request
{
    Smb2Command command;
    Bytes body;
    bool related = false;
    // Bytes of data it carries or asks for, which set its credit charge.
    std::size_t payload = 0;
    const std::uint8_t *data = nullptr; // `payload` bytes after the body
};

struct Smb2Response
{
    std::uint32_t status = 0;
    Bytes body;
    std::uint64_t sessionId = 0;
    std::uint32_t treeId = 0;
};

constexpr std::uint32_t kStatusSuccess = 0;

using Smb2Compound = std::vector<Smb2Request>;

// A logged-on SMB2 session with one share, speaking the requests itself so
// that several of them travel in one message and several messages are in
// flight at once, which libsmbclient's calls, one round trip each, cannot.
// Offered only where the session needs neither signing nor encryption and
// the server takes an NTLMv2 logon; the caller uses libsmbclient otherwise.
class Smb2Connection
{
public:
    struct Target
    {
        std::string server; // host name or address
        std::string share;  // UTF-8
    };

    // Null when the server cannot be reached in time or asks for what this
    // client does not do.
    static std::unique_ptr<Smb2Connection> open(const Target &target, const NtlmCredentials &credentials,
                                                std::chrono::milliseconds timeout);
    ~Smb2Connection();
    Smb2Connection(const Smb2Connection &) = delete;
    Smb2Connection &operator=(const Smb2Connection &) = delete;

    // A compound sent and not yet answered: its requests' message ids.
    using Ticket = std::vector<std::uint64_t>;
    // Sends the compound as one message without waiting for its answers
    // (first reading answers that are due where the server's credits run
    // short); nothing when the connection failed, which it stays from then on.
    std::optional<Ticket> post(const Smb2Compound &compound);
    // The answers to a posted compound, in the order of its requests, waited
    // for as needed. Every posted compound is collected once.
    std::optional<std::vector<Smb2Response>> collect(const Ticket &ticket);

    // Posts every compound, then collects them all, in the order of the requests.
    std::optional<std::vector<Smb2Response>> exchange(const std::vector<Smb2Compound> &compounds);
    std::optional<std::vector<Smb2Response>> exchange(const Smb2Compound &compound)
    {
        return exchange(std::vector<Smb2Compound>{compound});
    }

    bool broken() const { return m_socket < 0; }
    // The most data one request may carry, or ask for.
    std::size_t writeLimit() const { return m_writeLimit; }
    std::size_t readLimit() const { return m_readLimit; }

private:
    Smb2Connection(int socket, std::chrono::milliseconds timeout);

    bool negotiate();
    bool logOn(const NtlmCredentials &credentials);
    bool connectTree(const Target &target);
    // The one answer of a request sent alone.
    std::optional<Smb2Response> ask(const Smb2Request &request);

    std::uint16_t chargeOf(const Smb2Request &request) const;
    bool send(const Smb2Compound &compound, Ticket &ticket);
    bool sendAll(iovec *parts, std::size_t count);
    // Reads one message of the server's and keeps the answers it holds.
    bool receive();
    bool readFrame(Bytes &frame);
    bool readExactly(std::uint8_t *data, std::size_t size);
    void fail();

    int m_socket;
    std::chrono::milliseconds m_timeout;
    std::uint16_t m_dialect = 0;
    bool m_multiCredit = false;
    std::size_t m_writeLimit = 65536;
    std::size_t m_readLimit = 65536;
    std::uint64_t m_nextMessageId = 0;
    std::uint64_t m_credits = 1;
    std::uint64_t m_sessionId = 0;
    std::uint32_t m_treeId = 0;
    std::set<std::uint64_t> m_awaited;
    std::map<std::uint64_t, Smb2Response> m_arrived;
};

} // namespace zolvarin
