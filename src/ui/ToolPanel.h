#pragma once

#include <QFrame>

class QToolButton;

namespace zolvarin {

// Panel6, the tool bar: Start, Stop and the about box.
class ToolPanel : public QFrame
{
    Q_OBJECT

public:
    explicit ToolPanel(QWidget *parent = nullptr);

    QToolButton *startButton() const { return m_start; }
    QToolButton *stopButton() const { return m_stop; }
    QToolButton *aboutButton() const { return m_about; }

private:
    QToolButton *m_start;
    QToolButton *m_stop;
    QToolButton *m_about;
};

} // namespace zolvarin
