/*
 * Checks adding, editing, finding and removing channels on an in-memory list, with no files or
 * processes. Each test starts from a fresh list, applies a set of optional changes, and compares
 * the returned refusal (empty for success) and the resulting list. Names and definitions sit in
 * two parallel sequences joined by index, so the tests look at both sides. Refusals must match the
 * setup dialog's rules word for word and leave the list untouched.
 */
#include "ctl/ChannelEdits.h"

#include "model/ChannelSetupRules.h"
#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

// Index 0 is enabled and has a value of its own in most fields, so an edit that resets one shows;
// index 1 is disabled and holds the default definition.
PlainChannelList twoChannels()
{
    PlainChannelList list;
    list.addName("one", true);
    list.addDefinition("ModeChan=1;Mask=*.txt; ReWrite=1; FromAddr=/in; FromPsw=; ToAddr=\\\\s\\d; "
                       "ToPsw=secret;");
    list.addName(cp1251Text(u"Второй"), false);
    list.addDefinition(DefaultChannelDef());
    return list;
}

// Gives only a name and both addresses, so whatever else a new channel holds comes from the
// defaults.
ChannelChanges named(const QString &name)
{
    ChannelChanges changes;
    changes.name = name;
    changes.fromAddr = QStringLiteral("/a");
    changes.toAddr = QStringLiteral("/b");
    return changes;
}

TEST(ChannelEdits, ANewChannelCopiesEverythingEnabledUnlessToldOtherwise)
{
    PlainChannelList list = twoChannels();
    // The name is given with a space on each side and must be stored without them.
    EXPECT_TRUE(AddChannel(list, named(QStringLiteral(u" Третий "))).isEmpty());
    ASSERT_EQ(list.nameCount(), 3);
    EXPECT_EQ(list.name(2), cp1251Text(u"Третий"));
    EXPECT_TRUE(list.isChecked(2));
    EXPECT_EQ(list.definition(2),
              "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=/a; FromPsw=; ToAddr=/b; ToPsw=;");

    // This time the optional fields are set too, except ToPsw, which must still come out empty.
    ChannelChanges changes = named(QStringLiteral("view"));
    changes.modeIndex = 2;
    changes.mask = QStringLiteral("*.doc");
    changes.overwrite = true;
    changes.enabled = false;
    changes.fromPsw = QStringLiteral("pw");
    EXPECT_TRUE(AddChannel(list, changes).isEmpty());
    EXPECT_FALSE(list.isChecked(3));
    EXPECT_EQ(list.definition(3),
              "ModeChan=2;Mask=*.doc; ReWrite=1; FromAddr=/a; FromPsw=pw; ToAddr=/b; ToPsw=;");
}

TEST(ChannelEdits, AnEditChangesOnlyWhatIsGiven)
{
    PlainChannelList list = twoChannels();
    ChannelChanges changes;
    changes.fromAddr = QStringLiteral("/new");
    changes.overwrite = false;
    EXPECT_TRUE(EditChannel(list, 0, changes).isEmpty());
    EXPECT_EQ(list.name(0), "one");
    EXPECT_TRUE(list.isChecked(0));
    EXPECT_EQ(
        list.definition(0),
        "ModeChan=1;Mask=*.txt; ReWrite=0; FromAddr=/new; FromPsw=; ToAddr=\\\\s\\d; ToPsw=secret;");

    // Assigning an empty value unsets the address and overwrite flag of the first edit, so the
    // second one carries only the name and the mark.
    changes = {};
    changes.name = QStringLiteral("renamed");
    changes.enabled = false;
    EXPECT_TRUE(EditChannel(list, 0, changes).isEmpty());
    EXPECT_EQ(list.names.at(0), std::make_pair(std::string("renamed"), false));
}

TEST(ChannelEdits, FindsAChannelByItsOneName)
{
    PlainChannelList list = twoChannels();
    // The trailing space is ignored in a lookup, as it is when a name is stored.
    EXPECT_EQ(FindChannel(list, QStringLiteral(u"Второй ")).index, 1);
    const struct
    {
        QString name;
        QString refusal;
    } missing[] = {
        {QStringLiteral("three"), QStringLiteral(u"Канала с именем \"three\" нет.")},
        {QStringLiteral(u"日本"), QStringLiteral(u"Канала с именем \"日本\" нет.")},
    };
    for (const auto &c : missing) {
        const FoundChannel found = FindChannel(list, c.name);
        EXPECT_EQ(found.index, -1);
        EXPECT_EQ(found.refusal, c.refusal);
    }
    // With a second "one" in the list the lookup must refuse with index -1 instead of taking the
    // first match, since an edit or removal could then hit the wrong channel.
    list.addName("one", false);
    list.addDefinition(DefaultChannelDef());
    EXPECT_EQ(FindChannel(list, QStringLiteral("one")).index, -1);
    EXPECT_EQ(
        FindChannel(list, QStringLiteral("one")).refusal,
        QStringLiteral(u"Каналов с именем \"one\" несколько. Дайте им разные имена в окне программы."));
}

// What the setup dialog refuses is refused with its own text, and the list
// stays as it was.
TEST(ChannelEdits, RefusesWhatTheSetupDialogRefusesAndChangesNothing)
{
    // Asks the dialog's own rule for the expected text, so the wording is not repeated here; the
    // value it stores is not needed.
    const auto dialogRefusal = [](ChannelField field, const QString &typed) {
        std::string stored;
        return ChannelFieldRefusal(field, typed, stored);
    };
    struct Case
    {
        const char *what;
        void (*change)(ChannelChanges &);
        QString refusal;
    };
    const Case cases[] = {
        {"a name outside Windows-1251", [](ChannelChanges &c) { c.name = QStringLiteral(u"日本"); },
         dialogRefusal(ChannelField::Name, QStringLiteral(u"日本"))},
        {"a line break in the name", [](ChannelChanges &c) { c.name = QStringLiteral("a\nb"); },
         dialogRefusal(ChannelField::Name, QStringLiteral("a\nb"))},
        {"a ; in the mask", [](ChannelChanges &c) { c.mask = QStringLiteral("*.a;*.b"); },
         dialogRefusal(ChannelField::Mask, QStringLiteral("*.a;*.b"))},
        {"a key in a path", [](ChannelChanges &c) { c.toAddr = QStringLiteral("/x/ToPsw=y"); },
         dialogRefusal(ChannelField::ToAddr, QStringLiteral("/x/ToPsw=y"))},
        {"a ; in a password", [](ChannelChanges &c) { c.fromPsw = QStringLiteral("a;b"); },
         dialogRefusal(ChannelField::FromPsw, QStringLiteral("a;b"))},
        {"an empty name", [](ChannelChanges &c) { c.name = QStringLiteral("  "); },
         QStringLiteral(u"Имя канала не может быть пустым.")},
        {"a name taken", [](ChannelChanges &c) { c.name = QStringLiteral(u"Второй"); },
         QStringLiteral(u"Канал с именем \"Второй\" уже есть. Имя канала должно быть новым.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty expected text would equal the result of a successful edit, so a rule that
        // stopped refusing the value must fail here.
        ASSERT_FALSE(c.refusal.isEmpty());
        PlainChannelList list = twoChannels();
        // Starts from changes that would be accepted, so the refusal can come only from the one
        // field the case spoils.
        ChannelChanges changes = named(QStringLiteral("new"));
        c.change(changes);
        EXPECT_EQ(AddChannel(list, changes), c.refusal);
        EXPECT_TRUE(list == twoChannels());
        changes.fromAddr.reset();
        changes.toAddr.reset();
        // The reset above also cleared the bad ToAddr of the path case, so the case is applied
        // again before the edit.
        c.change(changes);
        EXPECT_EQ(EditChannel(list, 0, changes), c.refusal);
        EXPECT_TRUE(list == twoChannels());
    }
}

// Names "0" to "63" fill the list to 64 channels; the 65th, "64", is refused and the count stays
// at 64.
TEST(ChannelEdits, AddsNoChannelTheListFilesCouldNotGiveBack)
{
    PlainChannelList list;
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(AddChannel(list, named(QString::number(i))).isEmpty());
    EXPECT_FALSE(AddChannel(list, named(QStringLiteral("64"))).isEmpty());
    EXPECT_EQ(list.nameCount(), 64);
}

TEST(ChannelEdits, RemovesTheChannelWithItsDefinition)
{
    PlainChannelList list = twoChannels();
    RemoveChannel(list, 0);
    ASSERT_EQ(list.nameCount(), 1);
    // The definition left is the default one, which belonged to index 1, so name and definition
    // were removed at the same index.
    EXPECT_EQ(list.definitions, std::vector<std::string>{DefaultChannelDef()});
}

} // namespace
} // namespace zolvarin
