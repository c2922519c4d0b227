/*
 * Brings a folder text into the form that file names are appended to.
 */
#include "transfer/FolderPath.h"

#include "model/TextRules.h"
#include "platform/Encoding.h"

namespace zolvarin {

void NormalizeDir(std::string &folder)
{
    CutSpaces(folder);
    if (folder.empty())
        return;
    const bool drive = isDrivePath(folder);
    const char separator = drive ? '\\' : '/';
    if (folder.back() != separator)
        folder.push_back(separator);
    if (drive)
        UpCaseStr1251(folder);
}

std::string nativeFolder(std::string folder)
{
    NormalizeDir(folder);
    // Converted last, because NormalizeDir trims and upper-cases the text while it is still
    // CP1251.
    return cp1251ToUtf8(folder);
}

} // namespace zolvarin
