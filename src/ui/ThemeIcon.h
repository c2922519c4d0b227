#pragma once

#include <QIcon>
#include <QStyle>

namespace zolvarin {

// The desktop theme's icon of that name, or Qt's own standard picture where
// the theme has none.
QIcon themeIcon(const char *themeName, QStyle::StandardPixmap fallback);

} // namespace zolvarin
