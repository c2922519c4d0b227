/*
 * Writes each log entry as one line and looks for the file anew every time, so a log deleted
 * between two entries starts again with its header.
 */
#include "log/ActivityLog.h"

#include "model/TextRules.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

namespace zolvarin {

void WriteLogLine(const Options &options, Clock &clock, std::string fileName, const std::string &text)
{
    if (!options.isOn(Option::YesProt))
        return;
    // Read once, so a new file's header and its first entry carry the same stamp.
    const std::string stamp = clock.clockText();
    CutSpaces(fileName);
    if (!pathExists(fileName)) {
        const std::string header =
            cp1251Text(u"Протокол создан : ") + stamp + "\r\n*****************\r\n\r\n";
        if (const int error = createWithText(fileName, header))
            throw IoError(error, fileName);
    }
    appendText(fileName, stamp + "  " + text + "\r\n");
}

} // namespace zolvarin
