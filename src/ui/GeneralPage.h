#pragma once

#include "platform/WindowPorts.h"

#include <QWidget>

#include <map>

class QCheckBox;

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

private:
    PeriodGroup *m_periodGroup;
    LogControls *m_logControls;
    std::map<Option, QCheckBox *> m_checkBoxes;
};

} // namespace zolvarin
