#pragma once

class QWidget;

namespace zolvarin {

// The one-line status labels of the dialogs: aqua text on a blue face.
void paintAquaOnBlue(QWidget *widget);

} // namespace zolvarin
