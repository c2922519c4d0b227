#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolvarin {

using Bytes = std::vector<std::uint8_t>;

// Builds a little-endian message, as SMB2 and NTLM lay them out.
class WireWriter
{
public:
    void u8(std::uint8_t value) { m_bytes.push_back(value); }
    void u16(std::uint16_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    void u64(std::uint64_t value) { put(value, 8); }
    void bytes(const Bytes &data) { m_bytes.insert(m_bytes.end(), data.begin(), data.end()); }
    void bytes(const std::uint8_t *data, std::size_t size)
    {
        m_bytes.insert(m_bytes.end(), data, data + size);
    }
    void zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }

    std::size_t size() const { return m_bytes.size(); }
    const Bytes &data() const { return m_bytes; }
    Bytes take() { return std::move(m_bytes); }

private:
    void put(std::uint64_t value, int width)
    {
        for (int at = 0; at < width; ++at)
            m_bytes.push_back(std::uint8_t(value >> (8 * at)));
    }

    Bytes m_bytes;
};

// Reads fields of a received message; a field beyond its end reads as zero
// and marks the reader broken, so one check after the reads does for all.
class WireReader
{
public:
    WireReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    explicit WireReader(const Bytes &data) : WireReader(data.data(), data.size()) {}

    std::uint8_t u8(std::size_t at) const { return std::uint8_t(get(at, 1)); }
    std::uint16_t u16(std::size_t at) const { return std::uint16_t(get(at, 2)); }
    std::uint32_t u32(std::size_t at) const { return std::uint32_t(get(at, 4)); }
    std::uint64_t u64(std::size_t at) const { return get(at, 8); }
    // `size` bytes from `at`; empty, and broken, when they are not all there.
    Bytes bytes(std::size_t at, std::size_t size) const;

    std::size_t size() const { return m_size; }
    bool broken() const { return m_broken; }

private:
    std::uint64_t get(std::size_t at, std::size_t width) const;

    const std::uint8_t *m_data;
    std::size_t m_size;
    mutable bool m_broken = false;
};

// UTF-16LE of a UTF-8 text, as SMB2 and NTLM carry names.
Bytes utf16le(std::string_view utf8);
// Upper-cased as Windows compares user names.
Bytes upperUtf16le(std::string_view utf8);

} // namespace zolvarin
