#include "service/JournalErrorText.h"

#include "platform/Encoding.h"
#include "platform/Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace zolvarin {

std::string JournalErrorText(const std::exception &error, bool onChannelFolder,
                             const std::string &unit)
{
    const auto *ioError = dynamic_cast<const IoError *>(&error);
    if (!ioError)
        return error.what();
    // Untranslated, whatever the locale: the line is Windows-1251 until it
    // is written.
    const char *description = ::strerrordesc_np(ioError->code());
    std::string text = error.what();
    if (description)
        text += std::string(" (") + description + ")";
    if (!ioError->path().empty())
        text += ": " + ioError->path();
    const bool sandboxMayRefuse = ioError->code() == EROFS || ioError->code() == EACCES;
    if (onChannelFolder && sandboxMayRefuse && !unit.empty())
        text += cp1251Text(u". Юнит ") + unit
                + cp1251Text(u" разрешает запись только в свою папку и в папки ReadWritePaths= "
                             u"своего дополнения: systemctl edit ")
                + unit;
    return text;
}

std::string SystemUnitName()
{
    // A system unit's process is a child of PID 1 with an invocation id; a
    // user's manager is not PID 1.
    if (::getppid() != 1 || !std::getenv("INVOCATION_ID"))
        return {};
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::string unit = line.substr(line.rfind('/') + 1);
        return unit.ends_with(".service") ? unit : std::string();
    }
    return {};
}

} // namespace zolvarin
