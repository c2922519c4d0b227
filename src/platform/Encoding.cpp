#include "platform/Encoding.h"

#include <array>

namespace zolvarin {
namespace {

// Unicode code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are the
// contiguous Cyrillic block U+0410 to U+044F.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t toUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(0x0410 + (byte - 0xC0));
    return kUpperHalf[byte - 0x80];
}

std::optional<char> toByte(char16_t unit)
{
    if (unit < 0x80)
        return char(unit);
    if (unit >= 0x0410 && unit <= 0x044F)
        return char(0xC0 + (unit - 0x0410));
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == unit)
            return char(0x80 + i);
    }
    return std::nullopt;
}

// The code point of the UTF-8 sequence at `at`, which then moves past it;
// empty where the bytes are not UTF-8 (overlong forms and surrogates too).
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t &at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte says how many bytes follow; the smallest code point for
    // that many refuses overlong forms.
    std::size_t extra;
    if ((lead & 0xE0) == 0xC0)
        extra = 1;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3;
    else
        return std::nullopt;
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    char32_t point = lead & (0x3F >> extra);
    if (text.size() - at <= extra)
        return std::nullopt;
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        point = point << 6 | (byte & 0x3F);
    }
    if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    at += extra + 1;
    return point;
}

} // namespace

QString fromCp1251(std::string_view text)
{
    QString result(qsizetype(text.size()), Qt::Uninitialized);
    QChar *out = result.data();
    for (unsigned char byte : text)
        *out++ = QChar(toUnicode(byte));
    return result;
}

std::optional<std::string> toCp1251(QStringView text)
{
    std::string result;
    result.reserve(std::size_t(text.size()));
    for (QChar ch : text) {
        const std::optional<char> byte = toByte(ch.unicode());
        if (!byte)
            return std::nullopt;
        result.push_back(*byte);
    }
    return result;
}

std::string cp1251Text(QStringView text)
{
    return toCp1251(text).value();
}

std::string cp1251ToUtf8(std::string_view text)
{
    return fromCp1251(text).toStdString();
}

std::optional<std::string> utf8ToCp1251(std::string_view text)
{
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Bytes that are not UTF-8 come back as U+FFFD, which Windows-1251 cannot hold.
    return toCp1251(decoded);
}

bool isUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (!nextCodePoint(text, at))
            return false;
    }
    return true;
}

std::string shownName(std::string_view nativeName)
{
    std::string shown;
    shown.reserve(nativeName.size());
    for (std::size_t at = 0; at < nativeName.size();) {
        const std::optional<char32_t> point = nextCodePoint(nativeName, at);
        if (!point)
            return std::string(nativeName);
        const std::optional<char> byte = *point <= 0xFFFF ? toByte(char16_t(*point)) : std::nullopt;
        shown.push_back(byte.value_or('?'));
    }
    return shown;
}

} // namespace zolvarin
