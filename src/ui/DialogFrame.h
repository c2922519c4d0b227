#pragma once

#include <QSize>

class QWidget;

namespace zolvarin {

// Gives a window with a fixed frame its designed size, or more where the
// desktop's font needs it to show every control whole.
void fixDesignedSize(QWidget *window, QSize designed);

void centreOnScreen(QWidget *window);

} // namespace zolvarin
