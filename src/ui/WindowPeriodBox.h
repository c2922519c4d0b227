#pragma once

#include "scan/ScanPorts.h"

namespace zolvarin {

class PeriodGroup;

// SpinEdit1 and RadioGroup1: the scan period's value and unit.
class WindowPeriodBox : public PeriodBox
{
public:
    explicit WindowPeriodBox(PeriodGroup &group) : m_group(group) {}

    bool inSeconds() const override;
    std::string text() const override;
    int value() const override;
    void setValue(int value) override;

private:
    PeriodGroup &m_group;
};

} // namespace zolvarin
