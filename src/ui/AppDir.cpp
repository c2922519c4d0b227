/*
 * Takes the folder from Qt's application object, which must exist before the call, and converts
 * path and slash together.
 */
#include "ui/AppDir.h"

#include "platform/Encoding.h"

#include <QCoreApplication>

namespace zolvarin {

std::optional<std::string> executableFolder()
{
    return toCp1251(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

} // namespace zolvarin
