/*
 * Builds both client messages of an NTLMv2 logon and reads the server's challenge that comes
 * between them. The parsed challenge feeds the answer: its eight bytes and target information go
 * under an HMAC-MD5 keyed from the user's password, name and domain. All integers and text pass
 * through the wire reader and writer, so layouts are given by the order of the calls. Nothing is
 * kept between calls: the caller carries the challenge from one step to the next.
 */
#include "smb/NtlmLogon.h"

#include <nettle/hmac.h>
#include <nettle/md4.h>

#include <algorithm>
#include <cstring>
#include <string.h>

namespace zolvarin {

namespace {

constexpr std::uint8_t kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
constexpr std::uint32_t kNegotiateMessage = 1;
constexpr std::uint32_t kChallengeMessage = 2;
constexpr std::uint32_t kAuthenticateMessage = 3;

// Unicode names, NTLM answers with the extended session security of NTLMv2,
// the server's target information; no signing or sealing is asked for.
constexpr std::uint32_t kFlagUnicode = 0x00000001;
constexpr std::uint32_t kFlagRequestTarget = 0x00000004;
constexpr std::uint32_t kFlagNtlm = 0x00000200;
constexpr std::uint32_t kFlagAlwaysSign = 0x00008000;
constexpr std::uint32_t kFlagExtendedSessionSecurity = 0x00080000;
constexpr std::uint32_t kFlagTargetInfo = 0x00800000;
constexpr std::uint32_t kFlag128 = 0x20000000;
constexpr std::uint32_t kFlag56 = 0x80000000;
// Used twice: offered whole in the first message, then as a mask in the answer, so a flag only the
// server knows is never sent back.
constexpr std::uint32_t kClientFlags = kFlagUnicode | kFlagRequestTarget | kFlagNtlm | kFlagAlwaysSign
                                       | kFlagExtendedSessionSecurity | kFlagTargetInfo | kFlag128
                                       | kFlag56;

constexpr std::uint16_t kAvEndOfList = 0;
constexpr std::uint16_t kAvTimestamp = 7;

using Digest = std::array<std::uint8_t, 16>;

Digest hmacMd5(const Digest &key, const Bytes &message)
{
    hmac_md5_ctx context;
    hmac_md5_set_key(&context, key.size(), key.data());
    hmac_md5_update(&context, message.size(), message.data());
    Digest digest;
    hmac_md5_digest(&context, digest.size(), digest.data());
    return digest;
}

// NTOWFv2: the key both answers are made with.
Digest userKey(const NtlmCredentials &credentials)
{
    // MD4 runs over the UTF-16LE form, not the UTF-8 one. This wide copy is wiped once hashed; the
    // caller's own string is left as it is.
    Bytes password = utf16le(credentials.password);
    md4_ctx context;
    md4_init(&context);
    md4_update(&context, password.size(), password.data());
    Digest passwordHash;
    md4_digest(&context, passwordHash.size(), passwordHash.data());
    if (!password.empty())
        explicit_bzero(password.data(), password.size());

    // Only the user name is upper-cased; the domain keeps its case, and nothing separates the two.
    // User "ann" in "Home" is hashed as "ANNHome", 14 bytes.
    Bytes identity = upperUtf16le(credentials.user);
    const Bytes domain = utf16le(credentials.domain);
    identity.insert(identity.end(), domain.begin(), domain.end());
    const Digest key = hmacMd5(passwordHash, identity);
    explicit_bzero(passwordHash.data(), passwordHash.size());
    return key;
}

// The server's time from its target information, when it gave one.
std::optional<std::uint64_t> serverTime(const Bytes &targetInfo)
{
    const WireReader pairs(targetInfo);
    // Each pair is a two-byte id, a two-byte length and the value. A timestamp at 0 has length 8,
    // so the next pair starts at 12. Every step moves at least 4 bytes on, so the walk ends even
    // on zero lengths or a missing end mark.
    for (std::size_t at = 0; at + 4 <= pairs.size();) {
        const std::uint16_t id = pairs.u16(at);
        const std::uint16_t length = pairs.u16(at + 2);
        if (id == kAvEndOfList)
            break;
        if (id == kAvTimestamp && length == 8)
            return pairs.u64(at + 4);
        at += 4 + std::size_t(length);
    }
    return std::nullopt;
}

// A field of the answer's header pointing into its payload.
void appendField(WireWriter &header, WireWriter &payload, std::size_t payloadStart, const Bytes &data)
{
    // Length and allocated size are the same here. The offset is taken before the data is
    // appended: with a 64-byte header, a first field of 24 bytes gets offset 64 and the second
    // gets 88.
    header.u16(std::uint16_t(data.size()));
    header.u16(std::uint16_t(data.size()));
    header.u32(std::uint32_t(payloadStart + payload.size()));
    payload.bytes(data);
}

} // namespace

Bytes ntlmNegotiateMessage()
{
    WireWriter message;
    message.bytes(kSignature, sizeof kSignature);
    message.u32(kNegotiateMessage);
    message.u32(kClientFlags);
    message.zeros(16); // no domain or workstation offered
    return message.take();
}

std::optional<NtlmChallenge> parseNtlmChallenge(const Bytes &message)
{
    const WireReader reader(message);
    // The size is tested first, so the signature and the fixed fields up to byte 47 are there to
    // be read.
    if (message.size() < 48 || std::memcmp(message.data(), kSignature, sizeof kSignature) != 0
        || reader.u32(8) != kChallengeMessage)
        return std::nullopt;
    NtlmChallenge challenge;
    challenge.flags = reader.u32(20);
    const Bytes serverChallenge = reader.bytes(24, 8);
    std::copy(serverChallenge.begin(), serverChallenge.end(), challenge.serverChallenge.begin());
    // Length at 40 and offset at 44 both come from the server, so the result counts only once
    // broken() has been asked below.
    challenge.targetInfo = reader.bytes(reader.u32(44), reader.u16(40));
    if (reader.broken() || !(challenge.flags & kFlagExtendedSessionSecurity))
        return std::nullopt;
    return challenge;
}

Bytes ntlmAuthenticateMessage(const NtlmChallenge &challenge, const NtlmCredentials &credentials,
                              const std::array<std::uint8_t, 8> &clientChallenge, std::uint64_t now)
{
    Digest key = userKey(credentials);
    const std::optional<std::uint64_t> timeOfServer = serverTime(challenge.targetInfo);

    // These bytes are both hashed and sent, so they must not change between the two uses. The
    // fixed part before the target information is 1 + 1 + 6 + 8 + 8 + 4 = 28 bytes.
    WireWriter blob;
    blob.u8(1);
    blob.u8(1);
    blob.zeros(6);
    blob.u64(timeOfServer.value_or(now));
    blob.bytes(clientChallenge.data(), clientChallenge.size());
    blob.zeros(4);
    blob.bytes(challenge.targetInfo);
    blob.zeros(4);

    // The server's challenge goes in front for the hash only; the response carries the proof and
    // the blob.
    Bytes proofInput(challenge.serverChallenge.begin(), challenge.serverChallenge.end());
    proofInput.insert(proofInput.end(), blob.data().begin(), blob.data().end());
    const Digest proof = hmacMd5(key, proofInput);
    Bytes ntResponse(proof.begin(), proof.end());
    ntResponse.insert(ntResponse.end(), blob.data().begin(), blob.data().end());

    // With the server's time in the exchange the LMv2 answer is left empty.
    Bytes lmResponse(24, 0);
    // Without a server time the 24 bytes are filled: 16 of HMAC over both challenges, then the 8
    // of the client's. Otherwise they go out as zeros, still at full length.
    if (!timeOfServer) {
        Bytes lmInput(challenge.serverChallenge.begin(), challenge.serverChallenge.end());
        lmInput.insert(lmInput.end(), clientChallenge.begin(), clientChallenge.end());
        const Digest lmProof = hmacMd5(key, lmInput);
        std::copy(lmProof.begin(), lmProof.end(), lmResponse.begin());
        std::copy(clientChallenge.begin(), clientChallenge.end(), lmResponse.begin() + 16);
    }
    // The key stands for the password: nothing of it outlives the answer.
    explicit_bzero(key.data(), key.size());

    // Signature 8, message type 4, six fields of 8 and flags 4 make 64. Payload offsets count from
    // here, so anything added to the header must change this number too.
    constexpr std::size_t kHeaderSize = 64;
    WireWriter header;
    WireWriter payload;
    header.bytes(kSignature, sizeof kSignature);
    header.u32(kAuthenticateMessage);
    appendField(header, payload, kHeaderSize, lmResponse);
    appendField(header, payload, kHeaderSize, ntResponse);
    appendField(header, payload, kHeaderSize, utf16le(credentials.domain));
    appendField(header, payload, kHeaderSize, utf16le(credentials.user));
    // The workstation and session key fields are empty but must still be present, or the flags
    // would land at the wrong place.
    appendField(header, payload, kHeaderSize, {});
    appendField(header, payload, kHeaderSize, {});
    header.u32(challenge.flags & kClientFlags);
    header.bytes(payload.data());
    return header.take();
}

} // namespace zolvarin
