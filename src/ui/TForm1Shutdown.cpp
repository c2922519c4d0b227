#include "ui/TForm1.h"

#include "netdrive/NetDrive.h"
#include "settings/SettingsFile.h"
#include "ui/HandlerErrors.h"

#include <QCloseEvent>
#include <QTimer>

namespace zolvarin {

// Nothing is asked. An error raised by a save ends the sequence there: Stop
// has been pressed and the timer is off, and they stay so.
void TForm1::FormCloseQuery()
{
    SBStopClick();
    m_timer->stop();
    m_folder.saveChannelList();
    SaveSettings(m_collaborators.appDir, m_settings);
    DropNetDrive(m_fileAccess.netDrives().table, "Y");
    DropNetDrive(m_fileAccess.netDrives().table, "Z");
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
