/*
 * Sizes and places dialog windows from what they currently hold, so both functions belong after
 * the window's layout is filled.
 */
#include "ui/DialogFrame.h"

#include <QScreen>
#include <QWidget>

namespace zolvarin {

void fixDesignedSize(QWidget *window, QSize designed)
{
    // Width and height are compared separately: a designed 313 by 164 with a hint of 290 by 180
    // gives 313 by 180.
    window->setFixedSize(designed.expandedTo(window->minimumSizeHint()));
}

void centreOnScreen(QWidget *window)
{
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
}

} // namespace zolvarin
