#include "smb/NtlmLogon.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

Bytes fromHex(std::string_view hex)
{
    Bytes bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(std::uint8_t(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
    return bytes;
}

// A field of an AUTHENTICATE message: length at `at`, offset at `at + 4`.
Bytes fieldOf(const Bytes &message, std::size_t at)
{
    const WireReader reader(message);
    return reader.bytes(reader.u32(at + 4), reader.u16(at));
}

// The worked NTLMv2 example of Microsoft's protocol documentation: user
// "User" of "Domain", password "Password", time 0, client challenge aa...,
// a target information block naming "Domain" and "Server".
TEST(NtlmLogon, AnswersTheChallengeAsTheWorkedExampleDoes)
{
    Bytes challengeMessage = fromHex("4e544c4d53535000020000000c000c003800000033828ae20123456789abcdef"
                                     "00000000000000002400240044000000"
                                     "060070170000000f"); // the version: 6.0.6000, NTLM 15
    const Bytes domain = fromHex("44006f006d00610069006e00");
    const Bytes targetInfo =
        fromHex("02000c0044006f006d00610069006e0001000c0053006500720076006500720000000000");
    challengeMessage.insert(challengeMessage.end(), domain.begin(), domain.end());
    challengeMessage.insert(challengeMessage.end(), targetInfo.begin(), targetInfo.end());

    const std::optional<NtlmChallenge> challenge = parseNtlmChallenge(challengeMessage);
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->targetInfo, targetInfo);
    const std::array<std::uint8_t, 8> clientChallenge = {0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
    const Bytes answer =
        ntlmAuthenticateMessage(*challenge, {"User", "Domain", "Password"}, clientChallenge, 0);

    EXPECT_EQ(fieldOf(answer, 12), fromHex("86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa"));
    const Bytes ntResponse = fieldOf(answer, 20);
    ASSERT_GT(ntResponse.size(), 16u);
    EXPECT_EQ(Bytes(ntResponse.begin(), ntResponse.begin() + 16),
              fromHex("68cd0ab851e51c96aabc927bebef6a1c"));
    EXPECT_EQ(fieldOf(answer, 28), domain);
    EXPECT_EQ(fieldOf(answer, 36), fromHex("5500730065007200"));
}

TEST(NtlmLogon, RefusesWhatIsNoChallenge)
{
    const Bytes negotiate = ntlmNegotiateMessage();
    EXPECT_FALSE(parseNtlmChallenge(negotiate));
    EXPECT_FALSE(parseNtlmChallenge({}));
    // A target information block said to lie beyond the message's end.
    EXPECT_FALSE(
        parseNtlmChallenge(fromHex("4e544c4d53535000020000000c000c003800000033828ae20123456789abcdef"
                                   "0000000000000000240024004400000000")));
}

} // namespace
} // namespace zolvarin::test
