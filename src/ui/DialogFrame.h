#pragma once

#include <QSize>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace zolvarin {

// Gives a window with a fixed frame its designed size, or more where the
// desktop's font needs it to show every control whole.
void fixDesignedSize(QWidget *window, QSize designed);

void centreOnScreen(QWidget *window);

// OK and Cancel side by side in the middle of a row.
QHBoxLayout *centredButtonRow(QPushButton *ok, QPushButton *cancel);

} // namespace zolvarin
