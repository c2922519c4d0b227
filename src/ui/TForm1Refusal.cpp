#include "ui/TForm1.h"

#include "platform/Prompter.h"
#include "platform/Encoding.h"

namespace zolvarin {

bool TForm1::refusedWhileScanning(Refusal refusal)
{
    if (!isScanning())
        return false;
    m_collaborators.prompter.information(
        cp1251Text(refusal == Refusal::StopScanFirst
                       ? QStringLiteral(u"Сначала надо остановить сканирование всего списка "
                                        u"каналов (кнопка Стоп)")
                       : QStringLiteral(u"Сначала остановите процесс !")));
    return true;
}

} // namespace zolvarin
