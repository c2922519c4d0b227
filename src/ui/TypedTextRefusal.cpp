/*
 * Converts a typed text to its stored form and words the refusal when it does not fit a list file.
 */
#include "ui/TypedTextRefusal.h"

#include "model/ChannelSetupRules.h"
#include "model/TextRules.h"
#include "platform/Encoding.h"

namespace zolvarin {

QString typedTextRefusal(const QString &typed, const QString &label, std::string &stored)
{
    const std::optional<std::string> bytes = toCp1251(typed);
    if (!bytes)
        return QStringLiteral(u"В поле \"%1\" есть символы, которых нет в кодировке "
                              u"Windows-1251. Исправьте его.")
            .arg(label);
    // From here on stored is overwritten, even if the line break test then refuses the text;
    // callers may use it only when the returned string is empty.
    stored = *bytes;
    CutSpaces(stored);
    if (HasLineBreak(stored))
        return QStringLiteral(u"В поле \"%1\" есть перевод строки. Список каналов хранит "
                              u"каждое значение в одной строке. Уберите его.")
            .arg(label);
    return {};
}

} // namespace zolvarin
