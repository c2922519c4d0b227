#pragma once

#include "model/ChannelListStore.h"

#include <string>

namespace zolvarin {

// "ListChan.1" (names with their marks) and "ListChan.0" (definitions) in the
// program's folder `appDir`, which ends with its separator.

// Replaces the store's contents from the two files. Raises "I/O error %d"
// when "ListChan.1" cannot be read through, "Cannot open file %s" when
// "ListChan.0" exists but cannot be read.
void LoadChannelList(ChannelListStore &store, const std::string &appDir);

// Writes both files from the store. Both are written whole before either
// replaces its old file, so a failed save leaves both old files in place.
// Raises "Cannot create file %s" when either cannot be written.
void SaveChannelList(const ChannelListStore &store, const std::string &appDir);

// Removes the new files that saves which died half-way left beside the two
// files (the definitions' hold passwords). Only under the folder's list
// lock, which every save holds.
void RemoveAbandonedSaves(const std::string &appDir);

} // namespace zolvarin
