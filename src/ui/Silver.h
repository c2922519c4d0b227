#pragma once

#include <QPalette>

class QWidget;

namespace zolvarin {

// The silver of the folder groups (their face, QPalette::Window) and of the
// read-only fields (their background, QPalette::Base). Only the role given
// changes, so a file list inside a silver group keeps its white.
void paintSilver(QWidget *widget, QPalette::ColorRole role);

} // namespace zolvarin
