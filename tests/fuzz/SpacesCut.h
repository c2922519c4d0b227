#pragma once

#include "model/TextRules.h"

#include <string>

namespace zolvarin::fuzz {

// A copy of the text with its spaces cut from both ends, as the stores cut them.
inline std::string spacesCut(std::string text)
{
    CutSpaces(text);
    return text;
}

} // namespace zolvarin::fuzz
