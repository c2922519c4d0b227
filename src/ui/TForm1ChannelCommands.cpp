#include "ui/TForm1.h"

#include "netdrive/ChannelAccessCheck.h"
#include "ui/DlgCheckNetConnect.h"
#include "ui/WorkPage.h"

#include <QListWidget>

namespace zolvarin {

// Each command refuses during a scan.

void TForm1::N3Click()
{
    if (refusedWhileScanning(Refusal::StopFirst))
        return;
    const int index = selectedDefinedChannel();
    if (index < 0)
        return;
    AccessCheckTools tools{m_fileAccess.netDrives(), m_collaborators.prompter, *m_dlgCheckNetConnect,
                           m_eventPump};
    CheckChannelAccess(tools, m_channelList.name(index), m_channelList.definition(index));
}

// The row of the selected item of ListChan, -1 when none is selected. A row
// that only has the keyboard focus is no selection: a command must never act
// on a channel the user did not pick.
int TForm1::selectedChannel() const
{
    const QList<QListWidgetItem *> selected = m_workPage->listChan()->selectedItems();
    return selected.isEmpty() ? -1 : m_workPage->listChan()->row(selected.first());
}

// The selected channel when it has a definition to work on, -1 otherwise.
int TForm1::selectedDefinedChannel() const
{
    const int index = selectedChannel();
    return index < m_channelList.definitionCount() ? index : -1;
}

void TForm1::N14Click()
{
    if (refusedWhileScanning(Refusal::StopScanFirst))
        return;
    const int index = selectedChannel();
    if (index >= 0)
        m_scan.runChannelNow(index);
}

} // namespace zolvarin
