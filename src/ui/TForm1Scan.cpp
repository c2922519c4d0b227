#include "ui/TForm1.h"

#include "ui/ContextMenus.h"
#include "ui/ToolPanel.h"

#include <QAction>
#include <QToolButton>

namespace zolvarin {

bool TForm1::isScanning() const
{
    return !m_toolPanel->startButton()->isEnabledTo(this);
}

// The counters, the period check and the gauge of Start and Stop come with
// the scan engine; the switch of the controls is what says whether a scan runs.
void TForm1::SBStartClick()
{
    switchScanControls(true);
}

void TForm1::SBStopClick()
{
    switchScanControls(false);
}

void TForm1::switchScanControls(bool scanning)
{
    m_toolPanel->startButton()->setEnabled(!scanning);
    m_menus->N9->setEnabled(!scanning);
    m_toolPanel->stopButton()->setEnabled(scanning);
    m_menus->N10->setEnabled(scanning);
    m_menus->F21->setEnabled(scanning);
    m_toolPanel->aboutButton()->setVisible(!scanning);
}

// Each tick will drive the scan cycle, which comes with the scan engine.
void TForm1::Timer1Timer() {}

} // namespace zolvarin
