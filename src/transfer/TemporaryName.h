#pragma once

#include <string>
#include <string_view>

namespace zolvarin {

// The names a copy writes to before its file takes the target's name:
// hidden, and fresh for every attempt, so that nobody can put anything at a
// name a copy is about to write. Each carries a mark of the user and machine
// that made it, so a leftover of ours is known as ours by more than the
// pattern, whoever the copy's traits made its owner.
std::string freshTemporaryName();

// Whether the name is a copy's temporary name, ours or another program's
// (another user, another machine, an earlier version): never a source.
bool isTemporaryName(std::string_view name);

// Whether the name is one that copies of this user on this machine make.
bool isOwnTemporaryName(std::string_view name);

} // namespace zolvarin
