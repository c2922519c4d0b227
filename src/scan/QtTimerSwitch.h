#pragma once

#include "scan/ScanPorts.h"

#include <QTimer>

namespace zolvarin {

// Timer1 as the scan switches it; switching it on restarts its interval.
class QtTimerSwitch : public TimerSwitch
{
public:
    explicit QtTimerSwitch(QTimer &timer) : m_timer(timer) {}

    void switchOn() override { m_timer.start(); }
    void switchOff() override { m_timer.stop(); }

private:
    QTimer &m_timer;
};

} // namespace zolvarin
