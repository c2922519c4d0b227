#include "log/LogSize.h"

#include "platform/Encoding.h"
#include "platform/TextFile.h"
#include "transfer/FileCopy.h"
#include "transfer/SizeText.h"

namespace zolvarin {

LogSizeText logSizeText(std::int64_t bytes)
{
    constexpr std::int64_t million = 1000000;
    if (bytes > million) {
        // Millions to the nearest thousandth are thousands, rounded.
        return {sizeText(std::uint64_t((bytes + 500) / 1000)), cp1251Text(u"Мб")};
    }
    return {sizeText(std::uint64_t(bytes)), cp1251Text(u"Кб")};
}

bool ShowLogSize(FileSystem &fileSystem, const std::string &fileName, TextField &sizeField,
                 TextField &unitLabel)
{
    sizeField.setText({});
    unitLabel.setText(cp1251Text(u"Кб"));
    if (!pathExists(fileName))
        return false;
    const std::int64_t bytes = GetFileLength(fileSystem, cp1251ToUtf8(fileName));
    // A file whose length cannot be read shows no figure.
    if (bytes < 0)
        return true;
    const LogSizeText shown = logSizeText(bytes);
    sizeField.setText(shown.value);
    unitLabel.setText(shown.unit);
    return true;
}

} // namespace zolvarin
