/*
 * Keeps the scanner's status as a JSON object in memory and rewrites the whole file from it after
 * each change. Both record functions fill that object from disk on first use, change one part of
 * it and end in write(), which adds the process id. The static read() uses no object state.
 */
#include "settings/ScanStatusFile.h"

#include "platform/Encoding.h"
#include "platform/TextFile.h"

#include <QJsonDocument>

#include <unistd.h>

namespace zolvarin {
namespace {

constexpr const char *kFileName = "Zolvarin.status";

QString isoTime(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODate);
}

} // namespace

ScanStatusFile::ScanStatusFile(std::string appDir) : m_appDir(std::move(appDir))
{
}

QJsonObject ScanStatusFile::read(const std::string &appDir)
{
    std::string bytes;
    if (readWholeFile(appDir + kFileName, bytes).error != 0)
        return {};
    // Text that does not parse gives a null document, whose object is empty: the same result as
    // for an unreadable file.
    return QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
}

void ScanStatusFile::recordRun(const RunOutcome &outcome, const QDateTime &when)
{
    if (!m_status)
        m_status = read(m_appDir);
    // A copy of the nested object: it has to be inserted again below for the change to count.
    QJsonObject channels = m_status->value(QStringLiteral("channels")).toObject();
    channels.insert(fromCp1251(outcome.channel),
                    QJsonObject{{QStringLiteral("last_run"), isoTime(when)},
                                {QStringLiteral("outcome"),
                                 outcome.ok ? QStringLiteral("ok") : QStringLiteral("error")},
                                {QStringLiteral("files"), qint64(outcome.files)},
                                {QStringLiteral("bytes"), qint64(outcome.bytes)},
                                {QStringLiteral("error"), fromCp1251(outcome.error)}});
    m_status->insert(QStringLiteral("channels"), channels);
    write();
}

void ScanStatusFile::recordNextCycle(const std::optional<QDateTime> &when)
{
    if (!m_status)
        m_status = read(m_appDir);
    // Without a time the key stays, with null as its value.
    m_status->insert(QStringLiteral("next_cycle"), when ? QJsonValue(isoTime(*when)) : QJsonValue());
    write();
}

void ScanStatusFile::write()
{
    m_status->insert(QStringLiteral("pid"), qint64(::getpid()));
    const QByteArray bytes = QJsonDocument(*m_status).toJson(QJsonDocument::Compact);
    StagedFile file(m_appDir + kFileName);
    // After a failure the status stays in memory, so the next record writes it along.
    if (file.write(std::string_view(bytes.constData(), std::size_t(bytes.size())), 0644) == 0)
        file.commit();
}

} // namespace zolvarin
