#pragma once

#include <QGroupBox>

class QSpinBox;

namespace zolvarin {

class RadioGroup;

// GroupBox5 "Период сканирования : ": the unit of the scan period, its value,
// and the delay field kept from an older design that nothing reads.
class PeriodGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit PeriodGroup(QWidget *parent = nullptr);

    RadioGroup *unitChoice() const { return m_unitChoice; }
    QSpinBox *periodValue() const { return m_periodValue; }

private:
    RadioGroup *m_unitChoice;
    QSpinBox *m_periodValue;
};

} // namespace zolvarin
