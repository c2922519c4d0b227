/*
 * Checks how a definition string is read into a ChannelSetup and composed back, and which texts
 * may go into one. A definition is a row of key=value; pieces, so UnstorableTextIn has to refuse
 * values that would disturb the lookup, and the last test proves the reverse: what it accepts
 * survives ComposeChannelDef and ChannelSetupOf. BreaksAListLine guards the other limit, the bytes
 * a line of the list files cannot hold.
 */
#include "model/ChannelSetupRules.h"

#include <gtest/gtest.h>

#include <array>

namespace zolvarin {
namespace {

// Compares field by field, so a field added to ChannelSetup must be added here or its differences
// go unnoticed.
bool sameSetup(const ChannelSetup &a, const ChannelSetup &b)
{
    return a.modeIndex == b.modeIndex && a.mask == b.mask && a.overwrite == b.overwrite
           && a.fromAddr == b.fromAddr && a.fromPsw == b.fromPsw && a.toAddr == b.toAddr
           && a.toPsw == b.toPsw;
}

struct Shown
{
    const char *what;
    std::string definition;
    ChannelSetup expected;
};

TEST(ChannelSetupRules, TheDialogShowsEachKeyAsItsOwnLookupFindsIt)
{
    // Spaces matter differently by key: "1 " is not mode 1, yet " 1 " does turn overwriting on.
    // Text values lose leading spaces but keep those before the semicolon.
    const Shown cases[] = {
        {"default of a new channel", DefaultChannelDef(), {2, "*.*", false, "", "", "", ""}},
        {"move",
         "ModeChan=1;Mask=*.txt; ReWrite=1; FromAddr=/in; FromPsw=p; ToAddr=/out; ToPsw=q;",
         {1, "*.txt", true, "/in", "p", "/out", "q"}},
        {"mode 1 with a space before its ; shows as copy",
         "ModeChan=1 ;ReWrite= 1 ;",
         {0, "", true, "", "", "", ""}},
        {"an unknown mode shows as copy", "ModeChan=7;", {0, "", false, "", "", "", ""}},
        {"nothing found", "garbage", {0, "", false, "", "", "", ""}},
        {"values kept as returned, spaces before ; included",
         "Mask=*.doc ;FromAddr= /a b ;ToPsw=x",
         {0, "*.doc ", false, "/a b ", "", "", "x"}},
    };
    for (const Shown &shown : cases) {
        SCOPED_TRACE(shown.what);
        EXPECT_TRUE(sameSetup(ChannelSetupOf(shown.definition), shown.expected));
    }
}

constexpr std::array<const char *, 7> kKeyTexts = {
    "ModeChan=", "Mask=", "ReWrite=", "FromAddr=", "FromPsw=", "ToAddr=", "ToPsw=",
};

// The five values of a setup, to put one text into each in turn.
using ValueField = std::string ChannelSetup::*;
constexpr std::array<ValueField, 5> kValueFields = {
    &ChannelSetup::mask,   &ChannelSetup::fromAddr, &ChannelSetup::fromPsw,
    &ChannelSetup::toAddr, &ChannelSetup::toPsw,
};

// No text value is empty or repeated, so one that ends up in the wrong field is noticed.
ChannelSetup everyValueSet()
{
    return {1, "*.txt", true, "/in", "secret", "/out", "other"};
}

TEST(ChannelSetupRules, SemicolonsAndKeyTextsAnywhereInAValueAreUnstorable)
{
    for (const char *keyText : kKeyTexts) {
        SCOPED_TRACE(keyText);
        const std::string key = keyText;
        // The key alone, at the start, at the end and in the middle of a value.
        for (const std::string &value : {key, key + "x", "ab" + key, "ab" + key + "x"})
            EXPECT_EQ(UnstorableTextIn(value), key) << value;
    }
    EXPECT_EQ(UnstorableTextIn("pass;word"), ";");
    EXPECT_EQ(UnstorableTextIn(";"), ";");
    // With both problems in one value, the semicolon is the one reported.
    EXPECT_EQ(UnstorableTextIn("ToPsw=;"), ";");

    // What the rule keeps out: a password that would be read as the To folder.
    const ChannelSetup planted{0, "*.*", false, "/in", "abcToAddr=/etc", "/out", ""};
    EXPECT_EQ(ChannelSetupOf(ComposeChannelDef(planted)).toAddr, "/etc");
}

TEST(ChannelSetupRules, LineBreaksAndFileEndsAreFoundAnywhere)
{
    // The explicit length is needed because a string made from the bare literal would stop at the
    // zero byte.
    const std::string refused[] = {"a\rb", "a\nb", "\n", "secret\r\n", "a\x1A", std::string("a\0b", 3)};
    for (const std::string &text : refused)
        EXPECT_TRUE(BreaksAListLine(text)) << text;
    for (const std::string text : {"", "a b", "a\tb", "\x85", "\x1B"})
        EXPECT_FALSE(BreaksAListLine(text)) << text;
}

TEST(ChannelSetupRules, EveryTextTheRuleAcceptsReadsBackUnchanged)
{
    const std::string accepted[] = {
        "",
        "x",
        "topsw=x",
        "ToPsw =x",
        "ToPsw",
        "Mask",
        "=",
        "a=b",
        "ModeChan",
        "ToAddr:=",
        "\xCF\xE0\xF0\xEE\xEB\xFC=1",
        "\\\\srv\\share",
    };
    for (const std::string &value : accepted) {
        // Each text goes into every field in turn, since a value is read back by a lookup for its
        // own key.
        for (const ValueField field : kValueFields) {
            SCOPED_TRACE(value);
            EXPECT_EQ(UnstorableTextIn(value), "");
            ChannelSetup setup = everyValueSet();
            setup.*field = value;
            if (field == &ChannelSetup::mask && value.empty())
                continue; // an empty mask is written as "*.*"
            EXPECT_TRUE(sameSetup(ChannelSetupOf(ComposeChannelDef(setup)), setup));
        }
    }
}

} // namespace
} // namespace zolvarin
