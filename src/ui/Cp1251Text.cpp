/*
 * Unwraps the converted text with value(), which throws if a character does not fit Windows-1251.
 */
#include "ui/Cp1251Text.h"

#include "platform/Encoding.h"

namespace zolvarin {

std::string cp1251Text(QStringView text)
{
    return toCp1251(text).value();
}

} // namespace zolvarin
