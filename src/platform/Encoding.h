#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zolvarin {

// Every text of the model is a Windows-1251 byte string. These convert at the
// edges only: to QString for a widget, to UTF-8 for a path handed to the file
// system. Names met in folders travel as their own bytes and are shown
// through shownName.
// The table is byte-exact both ways; 0x98, undefined in Windows-1251, maps to
// U+0098 as Windows does.
QString fromCp1251(std::string_view text);

// Empty optional when the text holds a character Windows-1251 cannot hold.
std::optional<std::string> toCp1251(QStringView text);

// A fixed text of the program, written in the source, in Windows-1251. Every
// such text is Russian or Latin, so the conversion cannot fail.
std::string cp1251Text(QStringView text);

std::string cp1251ToUtf8(std::string_view text);
std::optional<std::string> utf8ToCp1251(std::string_view text);

bool isUtf8(std::string_view text);

// A file name as its folder gives it, in the form that is shown, logged and
// matched against a mask: UTF-8 in Windows-1251, with "?" for each character
// Windows-1251 cannot hold; bytes that are not UTF-8 (an old program's
// Windows-1251 name, stray bytes) read as Windows-1251 as they stand.
std::string shownName(std::string_view nativeName);

} // namespace zolvarin
