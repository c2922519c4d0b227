/*
 * Builds the error box text from a fixed prefix and a message chosen by code. Both parts are
 * converted separately by cp1251Text, which throws when a character has no Windows-1251 byte, so a
 * new message must keep to that character set.
 */
#include "netdrive/NetErrorText.h"

#include "platform/Encoding.h"
#include "platform/NetErrorCodes.h"

namespace zolvarin {

namespace {

// The view points at a string literal, so it stays valid after the return.
QStringView messageOf(int code)
{
    switch (code) {
    case NetAccessDenied: return u"ОТКАЗАНО В ДОСТУПЕ";
    case NetNotEnoughMemory: return u"НЕ хватает памяти";
    case NetNotSupported: return u"СЕТЕВЫЕ функции НЕ поддерживаются";
    case NetUnexpectedError: return u"СЕТЕВАЯ ОШИБКА";
    case NetBadNetName: return u"НЕ КОРРЕКТНОЕ СЕТЕВОЕ ИМЯ КОМПЬЮТЕРА";
    case NetAlreadyAssigned: return u"СОЕДИНЕНИЕ УЖЕ СУЩЕСТВУЕТ";
    case NetInvalidPassword: return u"НЕ КОРРЕКТНЫЙ ПАРОЛЬ";
    case NetInvalidParameter: return u"НЕ КОРРЕКТНЫЙ ВИРТУАЛЬНЫЙ ДИСК ИЛИ СЕТЕВОЕ ИМЯ";
    case NetInvalidAddress: return u"НЕ КОРРЕКТНЫЙ УКАЗАТЕЛЬ";
    case NetBadDevice: return u"НЕ КОРРЕКТНОЕ ИМЯ ВИРТУАЛЬНОГО ДИСКА";
    case NetUseNotFound: return u"НЕ УДАЧНАЯ ПОПЫТКА СЕТЕВОГО СОЕДИНЕНИЯ";
    case NetOpenFiles: return u"НА ЗАДАННОМ ВИРТУАЛЬНОМ ДИСКЕ ОТКРЫТ ФАЙЛ";
    // NetOk lands here too; ShowNetError returns before asking for its text.
    default: return u"???";
    }
}

} // namespace

std::string NetErrorBoxText(int code)
{
    return cp1251Text(u"СЕТЕВАЯ ОШИБКА : ") + cp1251Text(messageOf(code));
}

} // namespace zolvarin
