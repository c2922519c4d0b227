#include "ui/TForm1.h"

#include "model/ChannelDef.h"
#include "model/ChannelSetupRules.h"
#include "model/TextRules.h"
#include "platform/Encoding.h"
#include "platform/Prompter.h"
#include "ui/DlgSetupChannel.h"
#include "ui/WorkPage.h"

#include <QListWidget>

namespace zolvarin {

// The channel list commands. Only an edit writes the list files; a new or
// deleted channel reaches them with the next edit or at close.

void TForm1::N1Click()
{
    if (refusedWhileScanning(Refusal::StopFirst))
        return;
    const std::optional<std::string> answer = m_collaborators.prompter.inputLine(
        cp1251Text(u"Имя канала"), cp1251Text(u"Введите строку"), std::string());
    if (!answer)
        return;
    // A pasted line break would make two lines of the names file.
    std::string name;
    const QString refusal = ChannelFieldRefusal(ChannelField::Name, fromCp1251(*answer), name);
    if (!refusal.isEmpty()) {
        m_collaborators.prompter.error(cp1251Text(refusal));
        return;
    }
    if (name.empty())
        return;
    m_channelList.addName(name, false);
    m_channelList.addDefinition(DefaultChannelDef());

    m_channelList.select(m_channelList.nameCount() - 1);
    m_workPage->listChan()->setFocus();
}

void TForm1::N5Click()
{
    if (refusedWhileScanning(Refusal::StopFirst))
        return;
    const int index = selectedDefinedChannel();
    if (index < 0)
        return;
    std::string name = m_channelList.name(index);
    CutSpaces(name);
    std::string definition = m_channelList.definition(index);
    CutSpaces(definition);
    if (!m_dlgSetupChannel->EditChannel(name, definition))
        return;
    m_channelList.setName(index, name);
    m_channelList.setDefinition(index, definition);
    m_folder.saveChannelList();
}

void TForm1::N2Click()
{
    if (refusedWhileScanning(Refusal::StopFirst))
        return;
    // Asked before the selection is looked at, so also when nothing is selected.
    if (m_collaborators.prompter.confirm(cp1251Text(u"Удалить канал.  Вы уверены ?"),
                                         Prompter::Buttons::OkCancel)
        != Prompter::Answer::Ok)
        return;
    const int index = selectedChannel();
    if (index < 0)
        return;
    m_channelList.removeName(index);
    if (index < m_channelList.definitionCount())
        m_channelList.removeDefinition(index);
    // The row that moves up into the place was never chosen: leave nothing
    // selected, so a second delete cannot hit it.
    m_workPage->listChan()->clearSelection();
}

void TForm1::N6Click()
{
    if (refusedWhileScanning(Refusal::StopFirst))
        return;
    Prompter &prompter = m_collaborators.prompter;
    if (prompter.confirm(cp1251Text(u"Удалить ВСЕ каналы.  Вы уверены ?"), Prompter::Buttons::OkCancel)
            != Prompter::Answer::Ok
        || prompter.confirm(cp1251Text(u"Последний раз спрашиваю. Удалить ВСЕ каналы ?"),
                            Prompter::Buttons::OkCancel)
               != Prompter::Answer::Ok)
        return;
    m_channelList.clearDefinitions();
    m_channelList.clearNames();
}

} // namespace zolvarin
