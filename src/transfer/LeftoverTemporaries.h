#pragma once

#include "platform/FileSystem.h"

#include <chrono>
#include <string>

namespace zolvarin {

// How long a temporary file of ours must have stayed unchanged before it
// counts as left over. A live copy changes its temporary file with every
// block and renames it within seconds of the last one; five minutes is far
// beyond any pause of a copy that is still going (a share's reconnect
// included), and still removes a crash's leftover within one visit after that.
constexpr std::chrono::minutes kLeftoverIdle{5};

// Removes the temporary files of ours that a killed copy, or one whose
// source is since gone, left in `folder` (a native folder path ending with
// its separator). Called before a sweep writes anything there, so none of
// them is one this run writes; another program's copy in progress is kept by
// the idle rule. Files of another user, links and folders stay.
void removeLeftoverTemporaries(FileSystem &fileSystem, const std::string &folder);

} // namespace zolvarin
