#pragma once

#include <QIcon>
#include <QStyle>

namespace zolvarin {

// The desktop theme's icon of that name, or Qt's own standard picture where
// the theme has none.
QIcon themeIcon(const char *themeName, QStyle::StandardPixmap fallback);

// The program's own icon: the one installed in the icon theme, else the copy
// built into the program (one picture per size).
QIcon applicationIcon();

} // namespace zolvarin
