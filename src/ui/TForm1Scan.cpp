/*
 * Passes the buttons and the timer on to m_scan, which holds the scan state.
 */
#include "ui/TForm1.h"

namespace zolvarin {

bool TForm1::isScanning() const
{
    return m_scan.isScanning();
}

void TForm1::SBStartClick()
{
    m_scan.start();
}

void TForm1::SBStopClick()
{
    m_scan.stop();
}

void TForm1::Timer1Timer()
{
    m_scan.tick();
}

} // namespace zolvarin
