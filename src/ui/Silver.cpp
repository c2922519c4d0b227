/*
 * Colours one palette role of a widget silver; for the Window role it also turns on background
 * filling, which a child widget does not do by default.
 */
#include "ui/Silver.h"

#include <QWidget>

namespace zolvarin {

void paintSilver(QWidget *widget, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(0xC0, 0xC0, 0xC0));
    widget->setPalette(palette);
    if (role == QPalette::Window)
        widget->setAutoFillBackground(true);
}

} // namespace zolvarin
