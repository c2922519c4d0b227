/*
 * Builds, in Windows-1251 bytes, the two refusal texts that the window tests expect in information
 * boxes.
 */
#pragma once

#include "platform/Encoding.h"

#include <string>

namespace zolvarin::test {

inline std::string stopFirstText()
{
    return cp1251Text(u"Сначала остановите процесс !");
}

inline std::string stopScanFirstText()
{
    return cp1251Text(u"Сначала надо остановить сканирование всего списка каналов (кнопка Стоп)");
}

} // namespace zolvarin::test
