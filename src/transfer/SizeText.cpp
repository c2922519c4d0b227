/*
 * Splits by integer division and pads the remainder with zeros, so 12045 gives "12.045".
 */
#include "transfer/SizeText.h"

namespace zolvarin {

std::string sizeText(std::uint64_t bytes)
{
    const std::string fraction = std::to_string(bytes % 1000);
    return std::to_string(bytes / 1000) + '.' + std::string(3 - fraction.size(), '0') + fraction;
}

} // namespace zolvarin
