// The channel definition: the lookup finds the first "key=" and stops at a
// delimiter; a definition composed from storable texts gives every text back
// to the setup dialog's reading, also when those texts were themselves read
// from any definition.
//
// Input: mode \0 mask \0 from folder \0 from password \0 to folder \0
// to password \0 delimiters \0 key \0 definition.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "SpacesCut.h"

#include "model/ChannelDef.h"
#include "model/ChannelSetupRules.h"

namespace zolvarin::fuzz {
namespace {

void checkLookup(const std::string &delimiterBytes, const std::string &key,
                 const std::string &definition)
{
    DelimiterSet delimiters;
    for (const char ch : delimiterBytes)
        delimiters.set(static_cast<unsigned char>(ch));
    std::string value = "stale";
    const bool found = GetDefValue(delimiters, definition, key, value);

    const std::string text = spacesCut(definition);
    std::string keyText = spacesCut(key);
    const bool keyGiven = !keyText.empty();
    if (keyGiven && !keyText.ends_with('='))
        keyText += '=';
    const std::size_t at = text.find(keyText);
    FUZZ_CHECK(found == (!text.empty() && keyGiven && at != std::string::npos));
    if (!found) {
        FUZZ_CHECK(value.empty());
        return;
    }
    // The value is the start of what follows the first "key=", leading
    // spaces cut, and ends at a delimiter or where only spaces are left.
    const std::string rest = text.substr(at + keyText.size());
    const std::string after = rest.substr(
        rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    FUZZ_CHECK(after.starts_with(value));
    const std::string beyond = after.substr(value.size());
    FUZZ_CHECK(beyond.find_first_not_of(' ') == std::string::npos
               || delimiters.test(static_cast<unsigned char>(beyond.front())));
    for (const char ch : value)
        FUZZ_CHECK(!delimiters.test(static_cast<unsigned char>(ch)));
}

// The setup as the composer stores it and the dialog reads it back.
ChannelSetup normalized(ChannelSetup setup)
{
    if (setup.modeIndex != 1 && setup.modeIndex != 2)
        setup.modeIndex = 0;
    setup.mask = spacesCut(setup.mask);
    if (setup.mask.empty())
        setup.mask = "*.*";
    for (std::string *text : {&setup.fromAddr, &setup.fromPsw, &setup.toAddr, &setup.toPsw})
        *text = spacesCut(*text);
    return setup;
}

bool isStorable(const ChannelSetup &setup)
{
    for (const std::string *text :
         {&setup.mask, &setup.fromAddr, &setup.fromPsw, &setup.toAddr, &setup.toPsw}) {
        if (!UnstorableTextIn(*text).empty())
            return false;
    }
    return true;
}

bool operator==(const ChannelSetup &a, const ChannelSetup &b)
{
    return a.modeIndex == b.modeIndex && a.mask == b.mask && a.overwrite == b.overwrite
           && a.fromAddr == b.fromAddr && a.fromPsw == b.fromPsw && a.toAddr == b.toAddr
           && a.toPsw == b.toPsw;
}

void checkRoundTrip(const ChannelSetup &setup)
{
    const std::string definition = ComposeChannelDef(setup);
    if (!isStorable(setup))
        return;
    const ChannelSetup expected = normalized(setup);
    FUZZ_CHECK(ChannelSetupOf(definition) == expected);

    std::string mode, mask, overwrite, fromAddr, fromPsw, toAddr, toPsw;
    FUZZ_CHECK(LookUpDefValues(definition, {{"ModeChan", &mode},
                                            {"Mask", &mask},
                                            {"ReWrite", &overwrite},
                                            {"FromAddr", &fromAddr},
                                            {"FromPsw", &fromPsw},
                                            {"ToAddr", &toAddr},
                                            {"ToPsw", &toPsw}}));
    FUZZ_CHECK(mode == std::to_string(expected.modeIndex));
    FUZZ_CHECK(overwrite == (expected.overwrite ? "1" : "0"));
    FUZZ_CHECK(mask == expected.mask && fromAddr == expected.fromAddr && fromPsw == expected.fromPsw
               && toAddr == expected.toAddr && toPsw == expected.toPsw);
}

} // namespace
} // namespace zolvarin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zolvarin::fuzz;
    const auto [mode, mask, fromAddr, fromPsw, toAddr, toPsw, delimiters, key, definition] =
        splitInput<9>(data, size);

    checkLookup(delimiters, key, definition);

    zolvarin::ChannelSetup typed;
    typed.modeIndex = mode.empty() ? 0 : static_cast<signed char>(mode[0]) - '0';
    typed.overwrite = mode.size() > 1 && (mode[1] & 1);
    typed.mask = mask;
    typed.fromAddr = fromAddr;
    typed.fromPsw = fromPsw;
    typed.toAddr = toAddr;
    typed.toPsw = toPsw;
    checkRoundTrip(typed);
    checkRoundTrip(zolvarin::ChannelSetupOf(definition));
    return 0;
}
