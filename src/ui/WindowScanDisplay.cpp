/*
 * Translates the scan's display calls into widget changes, converting Windows-1251 text for Qt on
 * the way.
 */
#include "ui/WindowScanDisplay.h"

#include "platform/Encoding.h"
#include "ui/ContextMenus.h"
#include "ui/GuardedNotebook.h"
#include "ui/StatusPanel.h"
#include "ui/ToolPanel.h"
#include "ui/WorkPage.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace zolvarin {

void WindowScanDisplay::setTitle(const std::string &title)
{
    m_parts.window.setWindowTitle(fromCp1251(title));
}

void WindowScanDisplay::setGauge(int maximum, int progress)
{
    QProgressBar *gauge = m_parts.statusPanel.gauge();
    // The range goes first, because a progress bar ignores a value outside its current range.
    gauge->setRange(0, maximum);
    // With a maximum of 60, a progress of 75 shows as 60 and -5 as 0. The inner max() keeps the
    // upper bound from dropping below 0, which std::clamp does not allow.
    gauge->setValue(std::clamp(progress, 0, std::max(maximum, 0)));
}

void WindowScanDisplay::setRemain(const std::string &text)
{
    m_parts.statusPanel.labelRemain()->setText(fromCp1251(text));
}

void WindowScanDisplay::setRunCaption(const std::string &caption)
{
    m_parts.workPage.channelRunGroup()->setTitle(fromCp1251(caption));
}

void WindowScanDisplay::setBusyCursor(bool busy)
{
    // Calls do not nest: a single false restores the cursor after several trues.
    if (busy)
        m_parts.window.setCursor(Qt::WaitCursor);
    else
        m_parts.window.unsetCursor();
}

void WindowScanDisplay::showScanning(bool scanning)
{
    m_parts.toolPanel.startButton()->setEnabled(!scanning);
    m_parts.menus.N9->setEnabled(!scanning);
    m_parts.toolPanel.stopButton()->setEnabled(scanning);
    m_parts.menus.N10->setEnabled(scanning);
    m_parts.menus.F21->setEnabled(scanning);
    m_parts.toolPanel.aboutButton()->setVisible(!scanning);
}

bool WindowScanDisplay::showWorkPage()
{
    m_parts.pages.setCurrentIndex(0);
    // The page change can be refused, so the index is read back to report whether it happened.
    return m_parts.pages.currentIndex() == 0;
}

} // namespace zolvarin
