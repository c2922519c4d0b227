/*
 * Turns the text of a channel definition into the typed settings of one run, or into nothing when
 * the lookup fails or a folder is empty.
 */
#include "scan/RunParameters.h"

#include "model/ChannelDef.h"

namespace zolvarin {

std::optional<RunParameters> ReadRunParameters(const std::string &definition)
{
    std::string mode, reWrite;
    RunParameters parameters;
    if (!LookUpDefValues(definition, {{"ModeChan", &mode},
                                      {"Mask", &parameters.mask},
                                      {"ReWrite", &reWrite},
                                      {"FromAddr", &parameters.fromAddr},
                                      {"FromPsw", &parameters.fromPsw},
                                      {"ToAddr", &parameters.toAddr},
                                      {"ToPsw", &parameters.toPsw}}))
        return std::nullopt;
    if (parameters.fromAddr.empty() || parameters.toAddr.empty())
        return std::nullopt;

    // The last branch takes in unknown modes: "7" becomes a View, so a damaged definition does not
    // copy or move files.
    parameters.mode = mode == "0"   ? ChannelMode::Copy
                      : mode == "1" ? ChannelMode::Move
                                    : ChannelMode::View;
    if (parameters.mask.empty())
        parameters.mask = "*.*";
    parameters.overwrite = reWrite == "1";
    return parameters;
}

} // namespace zolvarin
