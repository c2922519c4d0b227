/*
 * Finds, adds, edits and removes channels in a PlainChannelList, where a channel is one row number
 * shared by two lists, names and definitions, with texts in Windows-1251. FindChannel turns a
 * typed name into the row that EditChannel and RemoveChannel take. Adding and editing both run the
 * changes through applied() on local copies, then check that the name is not taken, and only then
 * write to the list, so a refusal leaves it as it was.
 */
#include "ctl/ChannelEdits.h"

#include "model/ChannelSetupRules.h"
#include "model/TextRules.h"
#include "platform/Encoding.h"

namespace zolvarin {
namespace {

// The most names the list files give back when they are read again.
constexpr int kMostChannels = 64;

std::string trimmed(std::string text)
{
    CutSpaces(text);
    return text;
}

// `skipped` leaves one row out, so that an edited channel does not clash with itself. Stored names
// are trimmed before comparing; `name` is compared as given, case included.
int indexOfName(const PlainChannelList &list, const std::string &name, int skipped = -1)
{
    for (int i = 0; i < list.nameCount(); ++i)
        if (i != skipped && trimmed(list.name(i)) == name)
            return i;
    return -1;
}

QString nameTakenRefusal(const std::string &name)
{
    return QStringLiteral(u"Канал с именем \"%1\" уже есть. Имя канала должно быть новым.")
        .arg(fromCp1251(name));
}

// The dialog's fields with the texts they hold once the changes are made,
// checked in the dialog's order; `name` and `setup` then hold what is stored.
QString applied(const ChannelChanges &changes, std::string &name, ChannelSetup &setup)
{
    // The members are references, so the loop below works directly on the caller's name and setup.
    struct Field
    {
        ChannelField field;
        const std::optional<QString> &typed;
        std::string &stored;
    };
    const Field fields[] = {
        {ChannelField::Name, changes.name, name},
        {ChannelField::Mask, changes.mask, setup.mask},
        {ChannelField::FromAddr, changes.fromAddr, setup.fromAddr},
        {ChannelField::FromPsw, changes.fromPsw, setup.fromPsw},
        {ChannelField::ToAddr, changes.toAddr, setup.toAddr},
        {ChannelField::ToPsw, changes.toPsw, setup.toPsw},
    };
    for (const Field &field : fields) {
        // A field that was not given is checked with its stored text, so an edit can be refused
        // over a field it does not touch.
        const QString typed = field.typed ? *field.typed : fromCp1251(field.stored);
        const QString refusal = ChannelFieldRefusal(field.field, typed, field.stored);
        if (!refusal.isEmpty())
            return refusal;
    }
    // Tested after the loop, since a new channel's name starts empty and is filled there.
    if (name.empty())
        return QStringLiteral(u"Имя канала не может быть пустым.");
    if (changes.modeIndex)
        setup.modeIndex = *changes.modeIndex;
    if (changes.overwrite)
        setup.overwrite = *changes.overwrite;
    return {};
}

} // namespace

FoundChannel FindChannel(const PlainChannelList &list, const QString &name)
{
    const QString unknown = QStringLiteral(u"Канала с именем \"%1\" нет.").arg(name.trimmed());
    const std::optional<std::string> stored = toCp1251(name);
    // A name that Windows-1251 cannot hold cannot be in the list either, hence the same refusal.
    if (!stored)
        return {-1, unknown};
    const std::string wanted = trimmed(*stored);
    const int index = indexOfName(list, wanted);
    // A name without a definition row counts as missing, because an edit reads both.
    if (index < 0 || index >= list.definitionCount())
        return {-1, unknown};
    // Searches again without the first hit: with two equal names a command could not tell which
    // one is meant.
    if (indexOfName(list, wanted, index) >= 0)
        return {-1, QStringLiteral(u"Каналов с именем \"%1\" несколько. Дайте им разные имена в окне "
                                   u"программы.")
                        .arg(name.trimmed())};
    return {index, {}};
}

QString AddChannel(PlainChannelList &list, const ChannelChanges &changes)
{
    if (list.nameCount() >= kMostChannels)
        return QStringLiteral(u"В списке уже %1 каналов: больше программа при запуске не прочтёт.")
            .arg(kMostChannels);
    std::string name;
    ChannelSetup setup;
    setup.mask = "*.*";
    const QString refusal = applied(changes, name, setup);
    if (!refusal.isEmpty())
        return refusal;
    if (indexOfName(list, name) >= 0)
        return nameTakenRefusal(name);
    list.addName(name, changes.enabled.value_or(true));
    list.addDefinition(ComposeChannelDef(setup));
    return {};
}

QString EditChannel(PlainChannelList &list, int index, const ChannelChanges &changes)
{
    std::string name = trimmed(list.name(index));
    ChannelSetup setup = ChannelSetupOf(trimmed(list.definition(index)));
    const QString refusal = applied(changes, name, setup);
    if (!refusal.isEmpty())
        return refusal;
    if (indexOfName(list, name, index) >= 0)
        return nameTakenRefusal(name);
    // Without a given state the row keeps its check mark.
    list.names.at(std::size_t(index)) = {name, changes.enabled.value_or(list.isChecked(index))};
    list.definitions.at(std::size_t(index)) = ComposeChannelDef(setup);
    return {};
}

void RemoveChannel(PlainChannelList &list, int index)
{
    list.names.erase(list.names.begin() + index);
    // The definitions may be fewer than the names, so a row without one loses only its name.
    // `index` must be a valid row of the names.
    if (index < list.definitionCount())
        list.definitions.erase(list.definitions.begin() + index);
}

} // namespace zolvarin
