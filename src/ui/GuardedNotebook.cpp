#include "ui/GuardedNotebook.h"

#include <QScopedValueRollback>

namespace zolvarin {

GuardedNotebook::GuardedNotebook(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &GuardedNotebook::onCurrentChanged);
}

void GuardedNotebook::onCurrentChanged(int index)
{
    if (m_settling)
        return;
    if (!m_guard || m_shownIndex < 0) {
        m_shownIndex = index;
        return;
    }
    // Qt has already switched: go back before the guard runs, so a box it
    // shows stands over the old page and a refusal leaves nothing to undo.
    settleOn(m_shownIndex);
    if (m_guard(index))
        settleOn(index);
}

void GuardedNotebook::settleOn(int index)
{
    const QScopedValueRollback settling(m_settling, true);
    setCurrentIndex(index);
    m_shownIndex = currentIndex();
}

} // namespace zolvarin
