#pragma once

#include "platform/FileSystem.h"

#include <array>
#include <memory>
#include <string>

namespace zolvarin {

// The two drive names a channel run binds its shares to: Y (From) and Z (To).
// Paths under "Y:" and "Z:" go to the back end bound here, with the drive
// name taken off: "Y:\DIR\A.TXT" reaches the share as "\DIR\A.TXT", the root
// "Y:\" as "\".
class DriveTable
{
public:
    static bool isDriveLetter(char letter);
    // Whether the path lies under one of the two drives ("Y:\A.TXT", "z:").
    static bool isDrivePath(const std::string &path);

    // Replaces whatever was bound to the letter.
    void bind(char letter, std::unique_ptr<FileSystem> share);
    // False when nothing was bound.
    bool unbind(char letter);
    // Null when nothing is bound.
    FileSystem *share(char letter) const;

private:
    static int slot(char letter);
    std::array<std::unique_ptr<FileSystem>, 2> m_shares;
};

} // namespace zolvarin
