/*
 * Pins down the text form of a channel definition, a string of "key=value;" fragments, from both
 * sides. GetDefValue picks one value out by its key, while ComposeChannelDef builds the string
 * from a ChannelSetup. The last test feeds composed text back into the lookup, so the two must
 * change together.
 */
#include "model/ChannelDef.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

// One row of the lookup table; value is what the output must hold after the call, empty when the
// key is not found.
struct Lookup
{
    std::string definition;
    std::string key;
    bool found;
    std::string value;
};

TEST(ChannelDef, GetDefValueFollowsTheLookupRules)
{
    const std::string composed =
        "ModeChan=0;Mask=*.txt; ReWrite=1; FromAddr=F:\\IN; FromPsw=; ToAddr=D:\\OUT; ToPsw=;";
    // The key is trimmed, gets a "=" if it has none and is matched with its letter case, so
    // "ModeChan =1;" does not contain "ModeChan=". Leading spaces of a value are cut, but those
    // before a delimiter stay: "*.doc ;x" gives "*.doc ", while spaces at the very end of the
    // definition are dropped.
    const Lookup cases[] = {
        {composed, "Mask", true, "*.txt"},
        {composed, "Mask=", true, "*.txt"},
        {composed, "  ToAddr  ", true, "D:\\OUT"},
        {composed, "FromPsw", true, ""},
        {composed, "mask", false, ""},
        {composed, "", false, ""},
        {"", "Mask", false, ""},
        {"   ", "Mask", false, ""},
        {"ModeChan =1;", "ModeChan", false, ""},
        {"Mask=   ;", "Mask", true, ""},
        {"ToPsw=", "ToPsw", true, ""},
        {"ToPsw=   ", "ToPsw", true, ""},
        {"Mask=  *.doc  ", "Mask", true, "*.doc"},
        {"Mask=  *.doc ;x", "Mask", true, "*.doc "},
        {"ModeChan=1 ;", "ModeChan", true, "1 "},
        {"FromPsw=ab;cd;", "FromPsw", true, "ab"},
        // The first occurrence anywhere wins, also inside an earlier value.
        {"FromPsw=xToAddr=secret; ToAddr=D:\\OUT;", "ToAddr", true, "secret"},
        {DefaultChannelDef(), "ModeChan", true, "2"},
        {DefaultChannelDef(), "Mask", true, "*.*"},
        {DefaultChannelDef(), "FromAddr", true, ""},
        {DefaultChannelDef(), "ToPsw", true, ""},
    };
    for (const Lookup &c : cases) {
        // Starting from a non-empty text proves that a failed lookup clears the output instead of
        // leaving the old value.
        std::string value = "stale";
        EXPECT_EQ(GetDefValue(SemicolonDelimiters(), c.definition, c.key, value), c.found)
            << c.definition << " / " << c.key;
        EXPECT_EQ(value, c.value) << c.definition << " / " << c.key;
    }
}

TEST(ChannelDef, GetDefValueUsesTheGivenDelimiters)
{
    DelimiterSet delimiters;
    // With only the comma set, the semicolon is an ordinary character and stays in the value.
    delimiters.set(static_cast<unsigned char>(','));
    std::string value;
    EXPECT_TRUE(GetDefValue(delimiters, "Mask=a;b,c", "Mask", value));
    EXPECT_EQ(value, "a;b");
}

TEST(ChannelDef, DefaultIsTheSeventyCharacterViewChannel)
{
    // Some values here follow a space, as in "ModeChan= 2"; the lookup cuts it and gives "2".
    EXPECT_EQ(DefaultChannelDef(),
              "ModeChan= 2;Mask= *.*;ReWrite=0;FromAddr= ;FromPsw= ;ToAddr= ;ToPsw= ;");
    EXPECT_EQ(DefaultChannelDef().size(), 70u);
}

TEST(ChannelDef, ComposerWritesTheExactFragments)
{
    ChannelSetup setup;
    setup.modeIndex = 0;
    setup.mask = "*.txt";
    setup.overwrite = true;
    setup.fromAddr = "F:\\IN";
    setup.toAddr = "D:\\OUT";
    // A fragment is written for the empty passwords too, so a later lookup finds those keys with
    // an empty value.
    EXPECT_EQ(ComposeChannelDef(setup),
              "ModeChan=0;Mask=*.txt; ReWrite=1; FromAddr=F:\\IN; FromPsw=; ToAddr=D:\\OUT; ToPsw=;");

    ChannelSetup view;
    view.modeIndex = 2;
    // A blank mask becomes "*.*". The other texts lose only their outer spaces, so " p w " is
    // stored as "p w", and bytes above 7F pass through unchanged.
    view.mask = "    ";
    view.fromAddr = "  \\\\srv\\in  ";
    view.fromPsw = " p w ";
    view.toPsw = "\xEF\xE0\xF0\xEE\xEB\xFC";
    EXPECT_EQ(ComposeChannelDef(view), "ModeChan=2;Mask=*.*; ReWrite=0; FromAddr=\\\\srv\\in; "
                                       "FromPsw=p w; ToAddr=; ToPsw=\xEF\xE0\xF0\xEE\xEB\xFC;");

    ChannelSetup noSelection;
    // A negative index is written as mode 0; the eleven characters compared are the whole first
    // fragment.
    noSelection.modeIndex = -1;
    EXPECT_EQ(ComposeChannelDef(noSelection).substr(0, 11), "ModeChan=0;");
}

TEST(ChannelDef, ComposedDefinitionReadsBack)
{
    ChannelSetup setup;
    setup.modeIndex = 1;
    setup.mask = "*.d?c";
    setup.fromAddr = "\\\\server\\share\\dir";
    // The "=" inside the password must survive, since only the semicolon ends a value here.
    setup.fromPsw = "s3cr=t";
    setup.toAddr = "/home/user/out";
    const std::string definition = ComposeChannelDef(setup);
    const std::pair<const char *, std::string> expected[] = {
        {"ModeChan", "1"},     {"Mask", "*.d?c"},        {"ReWrite", "0"}, {"FromAddr", setup.fromAddr},
        {"FromPsw", "s3cr=t"}, {"ToAddr", setup.toAddr}, {"ToPsw", ""},
    };
    for (const auto &[key, value] : expected) {
        std::string read;
        EXPECT_TRUE(GetDefValue(SemicolonDelimiters(), definition, key, read)) << key;
        EXPECT_EQ(read, value) << key;
    }
}

} // namespace
} // namespace zolvarin
