/*
 * Converts UTF-8 to Windows-1251, returning the input bytes unchanged on failure.
 */
#include "netdrive/RussianText.h"

#include "platform/Encoding.h"

namespace zolvarin {

std::string russianText(std::string_view utf8)
{
    return utf8ToCp1251(utf8).value_or(std::string(utf8));
}

} // namespace zolvarin
