#include "ui/TForm1.h"

#include "settings/CloseSequence.h"
#include "ui/HandlerErrors.h"

#include <QCloseEvent>
#include <QTimer>

namespace zolvarin {

// Nothing is asked. An error raised by a save ends the sequence there, with
// Stop pressed and the timer ticking again.
void TForm1::FormCloseQuery()
{
    CloseSequence({m_scan, m_timerSwitch, m_folder, m_settings, m_fileAccess.netDrives().table,
                   m_collaborators.appDir});
}

// The window closes only when the whole sequence went through; otherwise it
// stays open and the next close request runs the sequence again. A cycle or
// run under way is cut short first, so that the lists are saved and the
// drives dropped only once it has let go of them; the close then comes again.
void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_scan.isBusy()) {
        event->ignore();
        m_scan.cutShort([this] { QTimer::singleShot(0, this, &QWidget::close); });
        return;
    }
    event->setAccepted(runHandler(m_collaborators.prompter, [this] {
        FormCloseQuery();
        return true;
    }));
}

} // namespace zolvarin
