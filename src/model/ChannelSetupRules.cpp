/*
 * Turns a stored definition into the setup dialog's values and decides whether typed text can be
 * stored. ChannelFieldRefusal checks in a fixed order: conversion to Windows-1251, cutting of
 * spaces, characters that break a list line, and then, except for the name, texts that break a
 * definition. The first check that fails chooses the message.
 */
#include "model/ChannelSetupRules.h"

#include "model/TextRules.h"
#include "platform/Encoding.h"

#include <array>
#include <string_view>

namespace zolvarin {
namespace {

// These must stay the same keys that ComposeChannelDef writes and ChannelSetupOf looks up; a key
// missing here would be let through inside a value. The "=" belongs to them because the lookup
// matches the key together with it.
constexpr std::array<const char *, 7> kKeyTexts = {
    "ModeChan=", "Mask=", "ReWrite=", "FromAddr=", "FromPsw=", "ToAddr=", "ToPsw=",
};

// The result of GetDefValue can be ignored because it empties the value first: a missing key and
// an empty item both give an empty text.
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
    // The default definition's "ModeChan= 2" arrives here as "2", since the lookup cuts the spaces
    // in front.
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
    // The length 4 is given so that the NUL belongs to the set; a view made from the literal alone
    // would stop before it.
    return text.find_first_of(std::string_view("\r\n\x1A\0", 4)) != std::string::npos;
}

std::string UnstorableTextIn(const std::string &value)
{
    if (value.find(';') != std::string::npos)
        return ";";
    // The lookup takes the first match: a mask "a ToPsw=b" stands before the real ToPsw item, so
    // the password would be read as "b".
    for (const char *keyText : kKeyTexts) {
        if (value.find(keyText) != std::string::npos)
            return keyText;
    }
    return {};
}

QString ChannelFieldLabel(ChannelField field)
{
    switch (field) {
    case ChannelField::Name: return QStringLiteral(u"Имя канала");
    case ChannelField::Mask: return QStringLiteral(u"Маска файлов");
    case ChannelField::FromAddr: return QStringLiteral(u"Откуда: сетевой(локальный) путь");
    case ChannelField::FromPsw: return QStringLiteral(u"Откуда: пароль доступа");
    case ChannelField::ToAddr: return QStringLiteral(u"Куда: сетевой(локальный) путь");
    case ChannelField::ToPsw: return QStringLiteral(u"Куда: пароль доступа");
    }
    return {};
}

QString ChannelFieldRefusal(ChannelField field, const QString &typed, std::string &stored)
{
    const QString label = ChannelFieldLabel(field);
    const std::optional<std::string> bytes = toCp1251(typed);
    if (!bytes)
        return QStringLiteral(u"В поле \"%1\" есть символы, которых нет в кодировке "
                              u"Windows-1251. Исправьте его.")
            .arg(label);
    // Set before the remaining checks, so it holds the text even when one of them refuses; only an
    // empty return value means it may be saved.
    stored = *bytes;
    CutSpaces(stored);
    // CutSpaces removes spaces only, so a line break at the end of a pasted text is still there
    // and is refused.
    if (BreaksAListLine(stored))
        return QStringLiteral(u"В поле \"%1\" есть перевод строки или управляющий символ. Список "
                              u"каналов хранит каждое значение в одной строке. Уберите его.")
            .arg(label);
    // The name has a line of its own, outside the definition.
    if (field == ChannelField::Name)
        return {};
    const std::string unstorable = UnstorableTextIn(stored);
    if (unstorable.empty())
        return {};
    if (unstorable == ";")
        return QStringLiteral(u"В поле \"%1\" есть знак \";\". Настройка канала не может его "
                              u"хранить: значение оборвалось бы на нём. Уберите его.")
            .arg(label);
    return QStringLiteral(u"В поле \"%1\" есть текст \"%2\". Настройка канала прочла бы его как "
                          u"свой параметр. Измените значение.")
        .arg(label, QString::fromLatin1(unstorable));
}

} // namespace zolvarin
