#include "netdrive/NetErrorText.h"

#include "netdrive/RussianText.h"
#include "platform/NetErrorCodes.h"

#include <string_view>

namespace zolvarin {

namespace {

std::string_view messageOf(int code)
{
    switch (code) {
    case NetAccessDenied: return "ОТКАЗАНО В ДОСТУПЕ";
    case NetNotEnoughMemory: return "НЕ хватает памяти";
    case NetNotSupported: return "СЕТЕВЫЕ функции НЕ поддерживаются";
    case NetUnexpectedError: return "СЕТЕВАЯ ОШИБКА";
    case NetBadNetName: return "НЕ КОРРЕКТНОЕ СЕТЕВОЕ ИМЯ КОМПЬЮТЕРА";
    case NetAlreadyAssigned: return "СОЕДИНЕНИЕ УЖЕ СУЩЕСТВУЕТ";
    case NetInvalidPassword: return "НЕ КОРРЕКТНЫЙ ПАРОЛЬ";
    case NetInvalidParameter: return "НЕ КОРРЕКТНЫЙ ВИРТУАЛЬНЫЙ ДИСК ИЛИ СЕТЕВОЕ ИМЯ";
    case NetInvalidAddress: return "НЕ КОРРЕКТНЫЙ УКАЗАТЕЛЬ";
    case NetBadDevice: return "НЕ КОРРЕКТНОЕ ИМЯ ВИРТУАЛЬНОГО ДИСКА";
    case NetUseNotFound: return "НЕ УДАЧНАЯ ПОПЫТКА СЕТЕВОГО СОЕДИНЕНИЯ";
    case NetOpenFiles: return "НА ЗАДАННОМ ВИРТУАЛЬНОМ ДИСКЕ ОТКРЫТ ФАЙЛ";
    default: return "???";
    }
}

} // namespace

std::string NetErrorBoxText(int code)
{
    return russianText("СЕТЕВАЯ ОШИБКА : ") + russianText(messageOf(code));
}

} // namespace zolvarin
