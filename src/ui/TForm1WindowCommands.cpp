#include "ui/TForm1.h"

#include "settings/ScanPeriod.h"
#include "settings/SettingsFile.h"
#include "ui/AboutBox.h"
#include "ui/GeneralPage.h"
#include "ui/HandlerErrors.h"
#include "ui/PeriodGroup.h"
#include "ui/WorkPage.h"

#include <QEvent>
#include <QSpinBox>

namespace zolvarin {

// Runs before the page changes and may refuse it. Refused during a scan, so
// the options cannot change under it; leaving "Настройка" saves them, and a
// save that fails keeps that page.
bool TForm1::TN1Change(int newIndex)
{
    if (refusedWhileScanning(Refusal::StopFirst))
        return false;
    if (newIndex == 1)
        ShowLogSize();
    else if (newIndex == 0)
        SaveSettings(m_collaborators.appDir, m_settings);
    return true;
}

void TForm1::SpinEdit1Exit()
{
    m_settings.setPeriodValue(CheckedPeriodValue(m_settings.periodText()));
}

void TForm1::CheckBox5Click()
{
    ApplyErrorOptionRule(m_settings);
}

void TForm1::CheckBox3Click()
{
    ApplyLogControlsRule(m_settings);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_generalPage->periodGroup()->periodValue() && event->type() == QEvent::FocusOut)
        runHandler(m_collaborators.prompter, [this] { SpinEdit1Exit(); });
    return QMainWindow::eventFilter(watched, event);
}

// The design sizes, as far as the desktop's font lets every caption show
// whole; the splitters follow.
void TForm1::N15Click()
{
    resize(QSize(546, 470).expandedTo(wholeCaptionsSize()));
    m_workPage->setGroupSizes(240, 170);
}

void TForm1::SpeedButton1Click()
{
    if (!refusedWhileScanning(Refusal::StopFirst))
        m_aboutBox->exec();
}

} // namespace zolvarin
