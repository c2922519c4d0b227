#pragma once

#include "ctl/FolderScanner.h"
#include "model/ChannelListStore.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace zolvarin {

// What `status` shows: who scans the folder, when its next cycle is due, and
// each channel's last run as the status file holds it (`stored`), in the
// list's order. A table for a person, or with `asJson` an object with the
// keys scanner ({pid, program} or null), next_cycle and channels. UTF-8.
QByteArray StatusReport(const std::optional<FolderScanner> &scanner, const QJsonObject &stored,
                        const ChannelListStore &channels, bool asJson);

} // namespace zolvarin
