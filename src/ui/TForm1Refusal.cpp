#include "ui/TForm1.h"

#include "platform/Encoding.h"
#include "platform/Prompter.h"

namespace zolvarin {

bool TForm1::refusedWhileScanning(Refusal refusal)
{
    // A second run inside a run would drop the drives under the first, and a
    // changed list would leave it with a channel that is no longer there.
    if (!isScanning() && !m_scan.isBusy())
        return false;
    m_collaborators.prompter.information(
        cp1251Text(refusal == Refusal::StopScanFirst
                       ? QStringLiteral(u"Сначала надо остановить сканирование всего списка "
                                        u"каналов (кнопка Стоп)")
                       : QStringLiteral(u"Сначала остановите процесс !")));
    return true;
}

} // namespace zolvarin
