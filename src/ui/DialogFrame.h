#pragma once

#include <QSize>
#include <Qt>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace zolvarin {

// A fixed dialog frame: a title and a close button, no minimise or maximise.
constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint
                                         | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Gives a window with a fixed frame its designed size, or more where the
// desktop's font needs it to show every control whole.
void fixDesignedSize(QWidget *window, QSize designed);

void centreOnScreen(QWidget *window);

// OK and Cancel side by side in the middle of a row.
QHBoxLayout *centredButtonRow(QPushButton *ok, QPushButton *cancel);

} // namespace zolvarin
