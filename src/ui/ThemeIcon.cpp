#include "ui/ThemeIcon.h"

#include <QApplication>

namespace zolvarin {

QIcon themeIcon(const char *themeName, QStyle::StandardPixmap fallback)
{
    const QString name = QString::fromLatin1(themeName);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QApplication::style()->standardIcon(fallback);
}

} // namespace zolvarin
