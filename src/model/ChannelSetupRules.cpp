#include "model/ChannelSetupRules.h"

#include "model/TextRules.h"

#include <array>
#include <string_view>

namespace zolvarin {
namespace {

constexpr std::array<const char *, 7> kKeyTexts = {
    "ModeChan=", "Mask=", "ReWrite=", "FromAddr=", "FromPsw=", "ToAddr=", "ToPsw=",
};

std::string lookedUp(const std::string &definition, const char *key)
{
    std::string value;
    GetDefValue(SemicolonDelimiters(), definition, key, value);
    return value;
}

} // namespace

ChannelSetup ChannelSetupOf(const std::string &definition)
{
    ChannelSetup setup;
    const std::string mode = lookedUp(definition, "ModeChan");
    setup.modeIndex = mode == "1" ? 1 : mode == "2" ? 2 : 0;
    setup.mask = lookedUp(definition, "Mask");
    std::string overwrite = lookedUp(definition, "ReWrite");
    CutSpaces(overwrite);
    setup.overwrite = overwrite == "1";
    setup.fromAddr = lookedUp(definition, "FromAddr");
    setup.fromPsw = lookedUp(definition, "FromPsw");
    setup.toAddr = lookedUp(definition, "ToAddr");
    setup.toPsw = lookedUp(definition, "ToPsw");
    return setup;
}

bool BreaksAListLine(const std::string &text)
{
    return text.find_first_of(std::string_view("\r\n\x1A\0", 4)) != std::string::npos;
}

std::string UnstorableTextIn(const std::string &value)
{
    if (value.find(';') != std::string::npos)
        return ";";
    for (const char *keyText : kKeyTexts) {
        if (value.find(keyText) != std::string::npos)
            return keyText;
    }
    return {};
}

} // namespace zolvarin
