/*
 * Turns a typed log name into the path to write to; appDir is put in front unchanged, so it must
 * end with its separator.
 */
#include "log/LogFileName.h"

#include "model/TextRules.h"

namespace zolvarin {

std::string LogFileName(std::string typed, const std::string &appDir)
{
    CutSpaces(typed);
    if (typed.empty())
        typed = DefaultLogName;
    if (typed.find_last_of("\\:/") == std::string::npos)
        typed.insert(0, appDir);
    return typed;
}

} // namespace zolvarin
