#include "ui/DialogFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace zolvarin {

void fixDesignedSize(QWidget *window, QSize designed)
{
    window->setFixedSize(designed.expandedTo(window->minimumSizeHint()));
}

void centreOnScreen(QWidget *window)
{
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
}

QHBoxLayout *centredButtonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

} // namespace zolvarin
