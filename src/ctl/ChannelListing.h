#pragma once

#include "model/ChannelListStore.h"

#include <QByteArray>

namespace zolvarin {

// The channels as `list` shows them, in their order, never with a password:
// a table for a person, or with `asJson` an array of objects with the keys
// name, enabled, mode, mask, overwrite, from and to. UTF-8.
QByteArray ChannelListing(const ChannelListStore &channels, bool asJson);

} // namespace zolvarin
