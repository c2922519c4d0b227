/*
 * Joins three sources, the lock holder, the stored scan status and the current channel list, into
 * one JSON report. The text form is rendered from that same report, so both outputs show the same
 * facts. Absent values are stored as null, and table() relies on this to tell what is unknown.
 */
#include "ctl/StatusReport.h"

#include "model/TextRules.h"
#include "platform/Encoding.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace zolvarin {
namespace {

// A channel missing from the stored status yields an empty object here, so each field becomes
// null. The keys are thus present in the JSON output for every channel, run or not.
QJsonObject lastRunOf(const QJsonObject &stored, const QString &name)
{
    const QJsonObject run = stored.value(QStringLiteral("channels")).toObject().value(name).toObject();
    QJsonObject entry{{QStringLiteral("name"), name}};
    for (const char *key : {"last_run", "outcome", "files", "bytes", "error"}) {
        const QString field = QString::fromLatin1(key);
        entry.insert(field, run.contains(field) ? run.value(field) : QJsonValue());
    }
    return entry;
}

// Matches the two fixed words that ScannerOf gives; any other process is shown by its own name.
QString programName(const std::string &program)
{
    if (program == "window")
        return QStringLiteral(u"окно Zolvarin");
    if (program == "service")
        return QStringLiteral(u"служба zolvarin-service");
    return QString::fromStdString(program);
}

// An ISO 8601 time as a person reads it, in local time.
QString shownTime(const QJsonValue &value)
{
    if (!value.isString())
        return QStringLiteral("-");
    // "07:30:00Z" is shown as 10:30:00 where local time is UTC+3.
    return QDateTime::fromString(value.toString(), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray table(const QJsonObject &report)
{
    QString text;
    const QJsonValue scanner = report.value(QStringLiteral("scanner"));
    if (scanner.isObject())
        text += QStringLiteral(u"Сканирует: %1 (PID %2)\n")
                    .arg(programName(scanner[QStringLiteral("program")].toString().toStdString()))
                    .arg(scanner[QStringLiteral("pid")].toInteger());
    else
        text += QStringLiteral(u"Сканирует: никто\n");
    text += QStringLiteral(u"Следующий цикл: %1\n")
                .arg(shownTime(report.value(QStringLiteral("next_cycle"))));
    for (const QJsonValue &value : report.value(QStringLiteral("channels")).toArray()) {
        const QJsonObject channel = value.toObject();
        text +=
            QStringLiteral(u"\nКанал \"%1\": ").arg(channel.value(QStringLiteral("name")).toString());
        // A null last_run marks a channel with no recorded run; the other fields are then skipped.
        if (channel.value(QStringLiteral("last_run")).isNull()) {
            text += QStringLiteral(u"ещё не выполнялся\n");
            continue;
        }
        // Only "ok" counts as success: another outcome, or none, is shown as an error with its
        // text on a line below. A null file or byte count prints as 0.
        const bool ok = channel.value(QStringLiteral("outcome")).toString() == QLatin1String("ok");
        text += QStringLiteral(u"%1, %2; файлов %3, байт %4\n")
                    .arg(shownTime(channel.value(QStringLiteral("last_run"))),
                         ok ? QStringLiteral(u"без ошибок") : QStringLiteral(u"ошибка"))
                    .arg(channel.value(QStringLiteral("files")).toInteger())
                    .arg(channel.value(QStringLiteral("bytes")).toInteger());
        if (!ok)
            text += QStringLiteral("  ") + channel.value(QStringLiteral("error")).toString()
                    + QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace

// Channels come from the list, in its order, so a stored entry for a channel no longer listed is
// left out, and a listed one without an entry still appears.
QByteArray StatusReport(const std::optional<FolderScanner> &scanner, const QJsonObject &stored,
                        const ChannelListStore &channels, bool asJson)
{
    QJsonObject report;
    report.insert(QStringLiteral("scanner"),
                  scanner ? QJsonValue(
                      QJsonObject{{QStringLiteral("pid"), qint64(scanner->pid)},
                                  {QStringLiteral("program"), QString::fromStdString(scanner->program)}})
                          : QJsonValue());
    // A time left by a scanner that has ended is no longer due.
    report.insert(QStringLiteral("next_cycle"),
                  scanner ? stored.value(QStringLiteral("next_cycle")) : QJsonValue());
    // Inserting an undefined value into a QJsonObject removes the key, so a running scanner with
    // no stored time would leave it out; this puts it back as null.
    if (report.value(QStringLiteral("next_cycle")).isUndefined())
        report.insert(QStringLiteral("next_cycle"), QJsonValue());
    QJsonArray list;
    for (int i = 0; i < channels.nameCount(); ++i) {
        std::string name = channels.name(i);
        // The trimmed name, converted from Windows-1251, is both the lookup key in the stored
        // status and the name shown.
        CutSpaces(name);
        list.append(lastRunOf(stored, fromCp1251(name)));
    }
    report.insert(QStringLiteral("channels"), list);
    return asJson ? QJsonDocument(report).toJson(QJsonDocument::Indented) : table(report);
}

} // namespace zolvarin
