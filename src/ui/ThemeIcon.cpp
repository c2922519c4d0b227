/*
 * Picks icons from the desktop theme first and falls back to Qt's style or to pictures in the
 * program's resources.
 */
#include "ui/ThemeIcon.h"

#include <QApplication>
#include <QDirIterator>

namespace zolvarin {

QIcon themeIcon(const char *themeName, QStyle::StandardPixmap fallback)
{
    const QString name = QString::fromLatin1(themeName);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QApplication::style()->standardIcon(fallback);
}

QIcon applicationIcon()
{
    const QString name = QStringLiteral(ZOLVARIN_APP_ID);
    QIcon builtIn;
    QDirIterator pictures(QStringLiteral(":/hicolor"), {name + QStringLiteral(".png")}, QDir::Files,
                          QDirIterator::Subdirectories);
    // Each matching file joins the same icon; with no match the fallback is simply an empty icon.
    while (pictures.hasNext())
        builtIn.addFile(pictures.next());
    return QIcon::fromTheme(name, builtIn);
}

} // namespace zolvarin
