/*
 * Converts UTF-8 text to UTF-16LE bytes through QString and reads little-endian fields out of a
 * received message with bounds checks.
 */
#include "smb/WireBytes.h"

#include <QString>

namespace zolvarin {

namespace {

Bytes unitsOf(const QString &text)
{
    Bytes bytes;
    bytes.reserve(std::size_t(text.size()) * 2);
    for (const QChar unit : text) {
        bytes.push_back(std::uint8_t(unit.unicode() & 0xFF));
        bytes.push_back(std::uint8_t(unit.unicode() >> 8));
    }
    return bytes;
}

QString fromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

std::uint64_t WireReader::get(std::size_t at, std::size_t width) const
{
    // Compared by subtraction, because at + width could wrap around for a huge offset and seem to
    // fit.
    if (at > m_size || m_size - at < width) {
        m_broken = true;
        return 0;
    }
    std::uint64_t value = 0;
    // The lowest byte comes first: 0x34 0x12 reads as 0x1234.
    for (std::size_t index = 0; index < width; ++index)
        value |= std::uint64_t(m_data[at + index]) << (8 * index);
    return value;
}

Bytes WireReader::bytes(std::size_t at, std::size_t size) const
{
    if (at > m_size || m_size - at < size) {
        m_broken = true;
        return {};
    }
    return Bytes(m_data + at, m_data + at + size);
}

Bytes utf16le(std::string_view utf8)
{
    return unitsOf(fromUtf8(utf8));
}

Bytes upperUtf16le(std::string_view utf8)
{
    return unitsOf(fromUtf8(utf8).toUpper());
}

} // namespace zolvarin
