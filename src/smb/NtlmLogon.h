#pragma once

#include "smb/WireBytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zolvarin {

// Who logs on, in UTF-8: the same user and workgroup libsmbclient sends.
struct NtlmCredentials
{
    std::string user;
    std::string domain;
    std::string password;
};

// What the server's second message carries that the answer needs.
struct NtlmChallenge
{
    std::uint32_t flags = 0;
    std::array<std::uint8_t, 8> serverChallenge{};
    Bytes targetInfo;
};

// An NTLMv2 logon without signing or sealing keys: the client's first
// message, the server's challenge read, and the client's answer.
Bytes ntlmNegotiateMessage();
std::optional<NtlmChallenge> parseNtlmChallenge(const Bytes &message);
// `clientChallenge` and `now` (Windows file time) are the answer's only
// inputs that are not the server's or the user's; the server's own time is
// used where it sent one.
Bytes ntlmAuthenticateMessage(const NtlmChallenge &challenge, const NtlmCredentials &credentials,
                              const std::array<std::uint8_t, 8> &clientChallenge, std::uint64_t now);

} // namespace zolvarin
