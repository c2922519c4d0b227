#pragma once

#include <string>

namespace zolvarin {

// Byte rules on Windows-1251 text; none of them consults the locale.

// Only the space character 0x20 is cut.
void CutRightSpaces(std::string &text);
void CutLeftSpaces(std::string &text);
void CutSpaces(std::string &text);

// Upper-cases the Russian letters (ё included) and the Latin letters; every
// other byte stays as it is.
void UpCaseChar1251(char &ch);
void UpCaseStr1251(std::string &text);

// True when the trimmed text is a decimal number: [+-] digits [. digits]
// [(E|e) [+-] digit+], not empty after the sign.
bool IsNumberText(std::string text);

} // namespace zolvarin
