#pragma once

#include <QTabWidget>

#include <functional>

namespace zolvarin {

// A tabbed notebook whose page change can be refused. The guard is asked with
// the index of the page about to be shown, while the old page is still the
// current one; the change happens only when it answers true. A guard that
// throws leaves the old page too.
class GuardedNotebook : public QTabWidget
{
    Q_OBJECT

public:
    using Guard = std::function<bool(int newIndex)>;

    explicit GuardedNotebook(QWidget *parent = nullptr);

    void setGuard(Guard guard) { m_guard = std::move(guard); }

private:
    void onCurrentChanged(int index);
    void settleOn(int index);

    Guard m_guard;
    int m_shownIndex = -1;
    bool m_settling = false;
};

} // namespace zolvarin
