#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zolvarin::fuzz {

// The fuzzer's bytes as `count` texts: each text but the last ends at a NUL
// byte, the last takes the rest, NULs and all; texts the bytes run out before
// are empty. Seeds stay readable: printf 'mask\0name' > seed.
template <std::size_t count>
std::array<std::string, count> splitInput(const std::uint8_t *data, std::size_t size)
{
    std::array<std::string, count> texts;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    for (std::size_t i = 0; i + 1 < count && !rest.empty(); ++i) {
        const std::size_t end = rest.find('\0');
        texts[i] = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    texts[count - 1] = rest;
    return texts;
}

} // namespace zolvarin::fuzz
