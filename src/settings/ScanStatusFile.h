#pragma once

#include "scan/ScanPorts.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>
#include <string>

namespace zolvarin {

// "Zolvarin.status" in the folder: how its scan goes, for a shell to read.
// State, not settings: the scanner rewrites it whole (a new file renamed
// over the old, so a reader never sees half of one) after every run and
// whenever the next cycle's time changes. UTF-8 JSON:
// {"pid": N, "next_cycle": "2026-01-31T12:00:00Z" or null,
//  "channels": {"name": {"last_run", "outcome", "files", "bytes", "error"}}}
class ScanStatusFile
{
public:
    // `appDir` ends with its separator (Windows-1251).
    explicit ScanStatusFile(std::string appDir);

    // Both keep the other channels' last runs, also those of an earlier
    // scanner; a file that cannot be written is left as it was.
    void recordRun(const RunOutcome &outcome, const QDateTime &when);
    void recordNextCycle(const std::optional<QDateTime> &when);

    // The file as the scanner left it; empty when there is none to read.
    static QJsonObject read(const std::string &appDir);

private:
    void write();

    std::string m_appDir;
    std::optional<QJsonObject> m_status;
};

} // namespace zolvarin
