/*
 * Cuts a path at its last separator; folder part plus name part always gives back the path.
 */
#include "platform/PathParts.h"

namespace zolvarin {

bool isDrivePath(std::string_view path)
{
    if (path.size() < 2 || path[1] != ':')
        return false;
    // Setting bit 0x20 lowers a capital: 'Y' (0x59) becomes 'y' (0x79).
    const char letter = char(path[0] | 0x20);
    return letter >= 'a' && letter <= 'z';
}

std::string_view fileNamePart(std::string_view path)
{
    // The colon cuts too: "Y:a.txt" gives "a.txt".
    const std::size_t cut = path.find_last_of(isDrivePath(path) ? "\\:" : "/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view folderPart(std::string_view path)
{
    return path.substr(0, path.size() - fileNamePart(path).size());
}

} // namespace zolvarin
