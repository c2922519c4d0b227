/*
 * Lays out radio buttons row by row and gives each one its place in the item list as its
 * QButtonGroup id, so the choice is read and set by that id.
 */
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace zolvarin {

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 2, 3, 2);
    grid->setHorizontalSpacing(4);
    for (int index = 0; index < items.size(); ++index) {
        auto *button = new QRadioButton(items[index], this);
        m_buttons->addButton(button, index);
        // With two columns, item 3 goes to row 1, column 1. The number of columns must not be
        // zero.
        grid->addWidget(button, index / columns, index % columns);
    }
    setItemIndex(0);
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index without a button leaves the choice as it was.
    if (QAbstractButton *button = m_buttons->button(index))
        button->setChecked(true);
}

} // namespace zolvarin
