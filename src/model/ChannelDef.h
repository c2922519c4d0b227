#pragma once

#include <bitset>
#include <initializer_list>
#include <string>

namespace zolvarin {

// A set of 8-bit character codes that end a value in a channel definition.
using DelimiterSet = std::bitset<256>;

// The set every reader passes: ";" alone.
DelimiterSet SemicolonDelimiters();

// "ModeChan= 2;Mask= *.*;ReWrite=0;FromAddr= ;FromPsw= ;ToAddr= ;ToPsw= ;"
std::string DefaultChannelDef();

// Looks up `key` (with or without its trailing "=") in `definition`: the
// first occurrence of "key=" anywhere wins, case-sensitive. `value` is emptied
// first; it gets the text after the "=", leading spaces cut, up to the first
// delimiter. False when the key is not there or either text is empty.
bool GetDefValue(const DelimiterSet &delimiters, std::string definition, std::string key,
                 std::string &value);

// A channel folder that begins with two backslashes is a network share,
// reached through a drive; any other is a local folder.
bool IsShareFolder(const std::string &folder);

// Looks the keys up in their order with the ";" delimiters, each value with
// its spaces cut; stops at the first key that is missing and returns false.
struct DefLookup
{
    const char *key;
    std::string *value;
};
bool LookUpDefValues(std::string definition, std::initializer_list<DefLookup> lookups);

// What the setup dialog holds when the user confirms it.
struct ChannelSetup
{
    int modeIndex = 0; // 0 copy, 1 move, 2 view; anything else counts as copy
    std::string mask;
    bool overwrite = false;
    std::string fromAddr;
    std::string fromPsw;
    std::string toAddr;
    std::string toPsw;
};

// The one place a definition is written.
std::string ComposeChannelDef(const ChannelSetup &setup);

} // namespace zolvarin
