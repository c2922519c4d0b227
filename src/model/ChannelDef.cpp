/*
 * Reads and writes channel definitions, one-line texts made of "Key=value;" items. GetDefValue
 * searches for one key, LookUpDefValues repeats that for several, and ComposeChannelDef writes the
 * items in a fixed order. Nothing is escaped, so a value must hold neither ";" nor a key name with
 * its "=".
 */
#include "model/ChannelDef.h"

#include "model/TextRules.h"

namespace zolvarin {
namespace {

std::string trimmed(std::string text)
{
    CutSpaces(text);
    return text;
}

} // namespace

DelimiterSet SemicolonDelimiters()
{
    DelimiterSet delimiters;
    delimiters.set(static_cast<unsigned char>(';'));
    return delimiters;
}

std::string DefaultChannelDef()
{
    // The spaces after "=" are cut on reading, so this gives mode 2 (view), the mask *.* and empty
    // addresses and passwords.
    return "ModeChan= 2;Mask= *.*;ReWrite=0;FromAddr= ;FromPsw= ;ToAddr= ;ToPsw= ;";
}

bool GetDefValue(const DelimiterSet &delimiters, std::string definition, std::string key,
                 std::string &value)
{
    value.clear();
    CutSpaces(definition);
    CutSpaces(key);
    if (definition.empty() || key.empty())
        return false;
    if (key.back() != '=')
        key.push_back('=');

    const std::size_t found = definition.find(key);
    if (found == std::string::npos)
        return false;
    std::string rest = definition.substr(found + key.size());
    // Only the spaces before the value matter here: "Mask= *.* ;" gives "*.* " with its last space
    // kept. A value with no delimiter after it runs to the end of the text.
    CutSpaces(rest);
    for (const char ch : rest) {
        if (delimiters.test(static_cast<unsigned char>(ch)))
            break;
        value.push_back(ch);
    }
    return true;
}

bool IsShareFolder(const std::string &folder)
{
    return folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\';
}

// When a key is missing, its own value is left empty, the earlier ones are already filled and the
// later ones keep what they held.
bool LookUpDefValues(std::string definition, std::initializer_list<DefLookup> lookups)
{
    CutSpaces(definition);
    for (const DefLookup &lookup : lookups) {
        if (!GetDefValue(SemicolonDelimiters(), definition, lookup.key, *lookup.value))
            return false;
        CutSpaces(*lookup.value);
    }
    return true;
}

std::string ComposeChannelDef(const ChannelSetup &setup)
{
    const int mode = (setup.modeIndex == 1 || setup.modeIndex == 2) ? setup.modeIndex : 0;
    std::string mask = trimmed(setup.mask);
    if (mask.empty())
        mask = "*.*";

    std::string definition = "ModeChan=" + std::to_string(mode) + ";";
    definition += "Mask=" + mask + "; ";
    definition += setup.overwrite ? "ReWrite=1; " : "ReWrite=0; ";
    definition += "FromAddr=" + trimmed(setup.fromAddr) + "; ";
    definition += "FromPsw=" + trimmed(setup.fromPsw) + "; ";
    definition += "ToAddr=" + trimmed(setup.toAddr) + "; ";
    definition += "ToPsw=" + trimmed(setup.toPsw) + "; ";
    CutSpaces(definition);
    return definition;
}

} // namespace zolvarin
