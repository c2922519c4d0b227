#pragma once

#include <optional>
#include <string>

namespace zolvarin {

enum class ChannelMode { Copy, Move, View };

// What one run of a channel works with, read afresh from its definition.
struct RunParameters
{
    ChannelMode mode = ChannelMode::View;
    std::string mask;
    bool overwrite = false;
    std::string fromAddr;
    std::string fromPsw;
    std::string toAddr;
    std::string toPsw;
};

// The parameters of a definition that holds all seven keys and names both
// folders; nothing for any other. Every value has its spaces cut: a mode
// other than "0" (copy) or "1" (move) is view, an empty mask is "*.*", and
// overwrite is on only for "1".
std::optional<RunParameters> ReadRunParameters(const std::string &definition);

} // namespace zolvarin
