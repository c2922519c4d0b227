#include "ui/TForm1.h"

#include "platform/Clock.h"
#include "platform/Encoding.h"
#include "ui/GeneralPage.h"
#include "ui/GuardedNotebook.h"
#include "ui/HandlerErrors.h"
#include "ui/PeriodGroup.h"
#include "ui/RadioGroup.h"
#include "ui/StatusPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>

namespace zolvarin {

// The creation handler. An error ends it like any handler's, in the error
// box; the window then opens with what was done so far.
void TForm1::FormCreate()
{
    runHandler(m_collaborators.prompter, [this] {
        m_folder.loadSettings();
        m_folder.loadChannelList();
        if (m_settings.isChecked(Option::AutoStart))
            SBStartClick();

        m_statusPanel->labelTime()->setText(fromCp1251(m_collaborators.clock.clockText()));
        showFullPeriod();
        m_pages->setCurrentIndex(0);
        m_settingsPages->setCurrentIndex(0);
        m_statusPanel->labelInfoProcess()->clear();
        m_timer->start();
    });
}

// The gauge holds the scan period in seconds and the seconds left; at the
// start of a period both are the period.
void TForm1::showFullPeriod()
{
    const PeriodGroup &period = *m_generalPage->periodGroup();
    const bool inSeconds = period.unitChoice()->itemIndex() > 0;
    const int seconds = period.periodValue()->value() * (inSeconds ? 1 : 60);

    QProgressBar *gauge = m_statusPanel->gauge();
    gauge->setRange(0, seconds);
    gauge->setValue(seconds);
    m_statusPanel->labelRemain()->setText(
        period.periodValue()->text()
        + (inSeconds ? QStringLiteral(u" [сек]  ") : QStringLiteral(u" [мин]  ")));
}

} // namespace zolvarin
