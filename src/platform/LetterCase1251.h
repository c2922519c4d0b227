#pragma once

#include <string>
#include <string_view>

namespace zolvarin {

// Upper case within Windows-1251, as a share and a file mask compare names:
// every small letter whose capital Windows-1251 holds becomes that capital
// (Latin, Russian, Ukrainian, Belarusian, Serbian and Macedonian letters);
// every other byte stays as it is, the micro sign 0xB5 included. Unlike
// UpCaseStr1251, which stored texts rely on, it changes і, ї, є, ў and the rest.
char upperLetter1251(char ch);
std::string upperLetters1251(std::string_view text);

} // namespace zolvarin
