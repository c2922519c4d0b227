#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace zolvarin {

// Panel1, the status bar at the foot of the main window: the clock, the
// current activity, the time left in the scan period and its gauge.
class StatusPanel : public QFrame
{
    Q_OBJECT

public:
    explicit StatusPanel(QWidget *parent = nullptr);

    QLabel *labelTime() const { return m_labelTime; }
    QLabel *labelInfoProcess() const { return m_labelInfoProcess; }
    QLabel *labelRemain() const { return m_labelRemain; }
    QProgressBar *gauge() const { return m_gauge; }

private:
    QLabel *m_labelTime;
    QLabel *m_labelInfoProcess;
    QLabel *m_labelRemain;
    QProgressBar *m_gauge;
};

} // namespace zolvarin
