/*
 * Owns up to two shares, Y at index 0 and Z at 1, in either letter case. Every lookup goes through
 * slot, whose -1 must be tested before indexing.
 */
#include "platform/DriveTable.h"

namespace zolvarin {

bool DriveTable::isDriveLetter(char letter)
{
    return slot(letter) >= 0;
}

bool DriveTable::isDrivePath(const std::string &path)
{
    return path.size() >= 2 && path[1] == ':' && isDriveLetter(path[0]);
}

int DriveTable::slot(char letter)
{
    switch (letter) {
    case 'Y':
    case 'y': return 0;
    case 'Z':
    case 'z': return 1;
    default: return -1;
    }
}

// A share passed with another letter is destroyed on return, as the parameter owns it.
void DriveTable::bind(char letter, std::unique_ptr<FileSystem> share)
{
    if (const int index = slot(letter); index >= 0)
        m_shares[std::size_t(index)] = std::move(share);
}

bool DriveTable::unbind(char letter)
{
    const int index = slot(letter);
    if (index < 0 || !m_shares[std::size_t(index)])
        return false;
    m_shares[std::size_t(index)].reset();
    return true;
}

FileSystem *DriveTable::share(char letter) const
{
    const int index = slot(letter);
    // The table keeps ownership; the pointer is good until the letter is bound again or unbound.
    return index < 0 ? nullptr : m_shares[std::size_t(index)].get();
}

} // namespace zolvarin
