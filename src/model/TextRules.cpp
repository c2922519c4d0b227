/*
 * Trims, upper-cases and checks Windows-1251 texts byte by byte, without the locale. The cutting
 * functions know only the space character, so tabs and line breaks stay. They and the upper-case
 * functions change the text in place, while IsNumberText trims its own copy.
 */
#include "model/TextRules.h"

namespace zolvarin {
namespace {

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool isSign(char ch)
{
    return ch == '+' || ch == '-';
}

} // namespace

void CutRightSpaces(std::string &text)
{
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
}

void CutLeftSpaces(std::string &text)
{
    // In a text of spaces alone nothing is found, and npos as the count erases it all.
    text.erase(0, text.find_first_not_of(' '));
}

void CutSpaces(std::string &text)
{
    CutRightSpaces(text);
    CutLeftSpaces(text);
}

void UpCaseChar1251(char &ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    // Latin a to z and Cyrillic а to я lie 0x20 above their capitals, so 0xE0 becomes 0xC0; ё lies
    // outside that range and needs its own case.
    if ((byte >= 0x61 && byte <= 0x7A) || byte >= 0xE0)
        ch = static_cast<char>(byte - 0x20);
    else if (byte == 0xB8) // ё
        ch = static_cast<char>(0xA8);
}

void UpCaseStr1251(std::string &text)
{
    for (char &ch : text)
        UpCaseChar1251(ch);
}

// "-1.5E+3", "5." and ".5" pass; "+" fails for want of anything after the sign, and "1E" because
// an exponent needs a digit.
bool IsNumberText(std::string text)
{
    CutSpaces(text);
    std::size_t pos = 0;
    const auto skipDigits = [&] {
        const std::size_t start = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        return pos - start;
    };

    if (pos < text.size() && isSign(text[pos]))
        ++pos;
    if (pos == text.size())
        return false;
    skipDigits();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        skipDigits();
    }
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && isSign(text[pos]))
            ++pos;
        if (skipDigits() == 0)
            return false;
    }
    // Anything left over, as the "a" in "12a", makes it no number.
    return pos == text.size();
}

} // namespace zolvarin
