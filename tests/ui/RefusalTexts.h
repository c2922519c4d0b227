#pragma once

#include "platform/Encoding.h"

#include <string>

namespace zolvarin::test {

inline std::string stopFirstText()
{
    return toCp1251(QStringLiteral(u"Сначала остановите процесс !")).value();
}

inline std::string stopScanFirstText()
{
    return toCp1251(QStringLiteral(
                        u"Сначала надо остановить сканирование всего списка каналов (кнопка Стоп)"))
        .value();
}

} // namespace zolvarin::test
