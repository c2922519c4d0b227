/*
 * Checks MergeChannelLists, a three-way merge that applies to the base what each side changed.
 * listOf turns short strings into lists, and every case compares names, marks and definitions in
 * order. A channel is recognised by its name and definition together; its mark is a property that
 * may change without making it another channel.
 */
#include "model/ChannelListMerge.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

// A channel as "name" with its mark: "+name" enabled, "-name" disabled; its
// definition is "def:<name>" unless given after a "=".
PlainChannelList listOf(std::initializer_list<const char *> channels)
{
    // Each string needs at least its mark character, since substr(1) throws on an empty one. Any
    // first character other than '+' counts as disabled.
    PlainChannelList list;
    for (const std::string channel : channels) {
        const std::size_t equals = channel.find('=');
        // For "+a=edited" the '=' is at index 2, so one character, "a", is the name and "edited"
        // the definition. Without '=' the count is npos and the rest of the string is the name.
        const std::string name = channel.substr(1, equals == std::string::npos ? equals : equals - 1);
        list.addName(name, channel[0] == '+');
        list.addDefinition(equals == std::string::npos ? "def:" + name : channel.substr(equals + 1));
    }
    return list;
}

// Where the sides disagree, taking a channel out wins over changing its mark, and a channel added
// on both sides keeps our mark.
TEST(ChannelListMerge, KeepsTheChangesOfBothSides)
{
    const struct
    {
        const char *what;
        PlainChannelList base, ours, theirs, expected;
    } cases[] = {
        {"nothing changed", listOf({"+a", "+b"}), listOf({"+a", "+b"}), listOf({"+a", "+b"}),
         listOf({"+a", "+b"})},
        {"only they changed", listOf({"+a"}), listOf({"+a"}), listOf({"-a", "+n"}),
         listOf({"-a", "+n"})},
        {"only we changed", listOf({"+a"}), listOf({"-a", "+n"}), listOf({"+a"}), listOf({"-a", "+n"})},
        // The scanner cleared a mark while the window added a channel.
        {"a mark here, a channel there", listOf({"+a", "+b"}), listOf({"+a", "-b"}),
         listOf({"+a", "+b", "+new"}), listOf({"+a", "-b", "+new"})},
        {"a channel here, a mark there", listOf({"+a", "+b"}), listOf({"+a", "+b", "+new"}),
         listOf({"+a", "-b"}), listOf({"+a", "-b", "+new"})},
        {"our new channel stays after its neighbour", listOf({"+a", "+b"}), listOf({"+a", "+new", "+b"}),
         listOf({"+z", "+a", "+b"}), listOf({"+z", "+a", "+new", "+b"})},
        {"a new first channel stays first", listOf({"+a"}), listOf({"+new", "+a"}), listOf({"+a", "+z"}),
         listOf({"+new", "+a", "+z"})},
        {"taken out here", listOf({"+a", "+b"}), listOf({"+b"}), listOf({"-a", "+b"}), listOf({"+b"})},
        {"taken out there, whatever we marked", listOf({"+a", "+b"}), listOf({"-a", "+b"}),
         listOf({"+b"}), listOf({"+b"})},
        {"an edited definition is another channel", listOf({"+a"}), listOf({"+a=edited"}),
         listOf({"-a", "+z"}), listOf({"+a=edited", "+z"})},
        {"the same channel put in on both sides comes once", listOf({"+a"}), listOf({"+a", "-n"}),
         listOf({"+a", "+n"}), listOf({"+a", "-n"})},
        {"equal channels pair in order", listOf({"+a", "+a"}), listOf({"+a", "-a"}),
         listOf({"+a", "+a", "+x"}), listOf({"+a", "-a", "+x"})},
        {"a mark changed on both sides the same way", listOf({"+a"}), listOf({"-a"}), listOf({"-a"}),
         listOf({"-a"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PlainChannelList merged = MergeChannelLists(c.base, c.ours, c.theirs);
        // The names are pairs with their marks, so this also compares the enabled state.
        EXPECT_EQ(merged.names, c.expected.names);
        EXPECT_EQ(merged.definitions, c.expected.definitions);
    }
}

TEST(ChannelListMerge, NamesAreComparedAsTheyAreSaved)
{
    // The window's list keeps a name's spaces; the files hold it trimmed.
    PlainChannelList ours;
    ours.addName("  a ", false);
    ours.addDefinition("d");
    PlainChannelList files;
    files.addName("a", true);
    files.addDefinition("d");
    PlainChannelList theirs = files;
    theirs.addName("b", true);
    theirs.addDefinition("e");

    // The files serve as the base. Against them we only cleared the mark of "a" and they only
    // added "b", so two channels must come out, the first disabled.
    const PlainChannelList merged = MergeChannelLists(files, ours, theirs);
    ASSERT_EQ(merged.names.size(), 2u);
    EXPECT_FALSE(merged.names[0].second);
    EXPECT_EQ(merged.names[1].first, "b");
}

} // namespace
} // namespace zolvarin
