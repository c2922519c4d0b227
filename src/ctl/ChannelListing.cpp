/*
 * Turns the stored channels into the text of the `list` command. rowsOf() reads the store once
 * into rows, and either json() or table() formats them, so both forms show the same channels in
 * the same order. Texts stay in Windows-1251 inside the setup and are trimmed and decoded by
 * shown() as they are put out.
 */
#include "ctl/ChannelListing.h"

#include "model/ChannelSetupRules.h"
#include "model/TextRules.h"
#include "platform/Encoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace zolvarin {
namespace {

// The setup holds the channel's passwords too, so a formatter has to pick its fields one by one
// and leave those out.
struct Row
{
    QString name;
    bool enabled;
    ChannelSetup setup;
};

QString shown(std::string text)
{
    CutSpaces(text);
    return fromCp1251(text);
}

QString modeName(int modeIndex)
{
    // Index 0 and any index other than 1 and 2 are shown as copy.
    switch (modeIndex) {
    case 1: return QStringLiteral("move");
    case 2: return QStringLiteral("view");
    default: return QStringLiteral("copy");
    }
}

std::vector<Row> rowsOf(const ChannelListStore &channels)
{
    std::vector<Row> rows;
    // A name without a definition, or the reverse, is left out: 5 names and 4 definitions give 4
    // rows.
    const int count = std::min(channels.nameCount(), channels.definitionCount());
    for (int i = 0; i < count; ++i) {
        std::string definition = channels.definition(i);
        CutSpaces(definition);
        rows.push_back({shown(channels.name(i)), channels.isChecked(i), ChannelSetupOf(definition)});
    }
    return rows;
}

QByteArray json(const std::vector<Row> &rows)
{
    // QJsonObject keeps its keys sorted, so the output does not follow the order written here.
    QJsonArray array;
    for (const Row &row : rows)
        array.append(QJsonObject{
            {QStringLiteral("name"), row.name},
            {QStringLiteral("enabled"), row.enabled},
            {QStringLiteral("mode"), modeName(row.setup.modeIndex)},
            {QStringLiteral("mask"), shown(row.setup.mask)},
            {QStringLiteral("overwrite"), row.setup.overwrite},
            {QStringLiteral("from"), shown(row.setup.fromAddr)},
            {QStringLiteral("to"), shown(row.setup.toAddr)},
        });
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// Columns padded to their widest cell, two spaces apart.
QByteArray table(const std::vector<Row> &rows)
{
    // The headings are the first line, so they count towards the widths. Each row must have as
    // many cells as this line, since `widths` is sized from it.
    std::vector<QStringList> lines{{QStringLiteral(u"КАНАЛ"), QStringLiteral(u"ВКЛ"),
                                    QStringLiteral(u"РЕЖИМ"), QStringLiteral(u"МАСКА"),
                                    QStringLiteral(u"ПЕРЕЗАПИСЬ"), QStringLiteral(u"ОТКУДА"),
                                    QStringLiteral(u"КУДА")}};
    const QString yes = QStringLiteral(u"да");
    const QString no = QStringLiteral(u"нет");
    for (const Row &row : rows)
        lines.push_back({row.name, row.enabled ? yes : no, modeName(row.setup.modeIndex),
                         shown(row.setup.mask), row.setup.overwrite ? yes : no,
                         shown(row.setup.fromAddr), shown(row.setup.toAddr)});
    // Widths are counted in QString characters, where a Cyrillic letter is one; in UTF-8 it would
    // be two bytes. That is why the conversion comes last.
    std::vector<qsizetype> widths(lines.front().size(), 0);
    for (const QStringList &line : lines)
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[std::size_t(i)] = std::max(widths[std::size_t(i)], line[i].size());
    QString text;
    for (const QStringList &line : lines) {
        QString out;
        // The last column is added without padding, so lines do not end in filler spaces.
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
            out += line[i].leftJustified(widths[std::size_t(i)]) + QStringLiteral("  ");
        text += out + line.back() + QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace

// Without channels the result is an empty array or the heading line alone.
QByteArray ChannelListing(const ChannelListStore &channels, bool asJson)
{
    const std::vector<Row> rows = rowsOf(channels);
    return asJson ? json(rows) : table(rows);
}

} // namespace zolvarin
