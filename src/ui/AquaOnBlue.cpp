/*
 * Changes two colours in a copy of the widget's palette, leaving its other roles as they were, and
 * turns on background filling, without which a child widget would not paint the blue.
 */
#include "ui/AquaOnBlue.h"

#include <QWidget>

namespace zolvarin {

void paintAquaOnBlue(QWidget *widget)
{
    QPalette aquaOnBlue = widget->palette();
    aquaOnBlue.setColor(QPalette::Window, Qt::blue);
    aquaOnBlue.setColor(QPalette::WindowText, Qt::cyan);
    widget->setPalette(aquaOnBlue);
    widget->setAutoFillBackground(true);
}

} // namespace zolvarin
