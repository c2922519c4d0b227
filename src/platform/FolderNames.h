#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>

namespace zolvarin {

// Every name in a local folder, as listed, where that costs no more than
// about `lookups` lookups of single names would, judged by the folder's
// size, and where its file system takes a name by its bytes alone: a
// folder that folds case (vfat, a case-folding ext4 folder, a mounted share)
// or one of a file system not known here gives nullopt.
std::optional<std::unordered_set<std::string>> listedNames(const std::string &folder,
                                                           std::size_t lookups);

} // namespace zolvarin
