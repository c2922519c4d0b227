#pragma once

#include "platform/WindowPorts.h"

#include <QWidget>

#include <map>

class QCheckBox;
class QSpinBox;

namespace zolvarin {

class LogControls;
class PeriodGroup;

// The "Общие" page of the settings: the scan period, the options and the log.
class GeneralPage : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralPage(QWidget *parent = nullptr);

    PeriodGroup *periodGroup() const { return m_periodGroup; }
    LogControls *logControls() const { return m_logControls; }
    QCheckBox *checkBox(Option option) const { return m_checkBoxes.at(option); }
    // Seconds a file nothing else proves finished must stay unchanged.
    QSpinBox *settleSpin() const { return m_settleSpin; }
    QSpinBox *shareTransfersSpin() const { return m_shareTransfersSpin; }

private:
    // A labelled spin box on a line of its own.
    static QWidget *spinRow(QWidget *parent, const QString &label, const QString &name,
                            std::pair<int, int> range, int value, QSpinBox *&spin);

    PeriodGroup *m_periodGroup;
    LogControls *m_logControls;
    std::map<Option, QCheckBox *> m_checkBoxes;
    QSpinBox *m_settleSpin = nullptr;
    QSpinBox *m_shareTransfersSpin = nullptr;
};

} // namespace zolvarin
