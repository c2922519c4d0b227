#pragma once

#include "model/PlainChannelList.h"

#include <QString>

#include <optional>
#include <string>

namespace zolvarin {

// What a command gives for a channel, as typed (the command line's UTF-8);
// what is not given stays as it is, or for a new channel as a new one has it.
struct ChannelChanges
{
    std::optional<QString> name;
    std::optional<int> modeIndex; // 0 copy, 1 move, 2 view
    std::optional<QString> mask;
    std::optional<bool> overwrite;
    std::optional<QString> fromAddr;
    std::optional<QString> fromPsw;
    std::optional<QString> toAddr;
    std::optional<QString> toPsw;
    std::optional<bool> enabled;
};

// The row of the channel named `name` (UTF-8, spaces at the ends not
// counted); the refusal that says why there is none to act on otherwise.
struct FoundChannel
{
    int index = -1;
    QString refusal;
};
FoundChannel FindChannel(const PlainChannelList &list, const QString &name);

// Each returns the refusal (empty when done); a refused change leaves the
// list as it was. The texts of the fields are refused as the setup dialog
// refuses them, with its texts.

// A new channel at the end: mask "*.*", mode copy, overwrite off, enabled,
// unless the changes say otherwise. Its name must be new: commands find a
// channel by its name.
QString AddChannel(PlainChannelList &list, const ChannelChanges &changes);

// Rewrites the channel's name and definition as the setup dialog does on OK:
// only the seven keys survive, every field passes the dialog's checks.
QString EditChannel(PlainChannelList &list, int index, const ChannelChanges &changes);

void RemoveChannel(PlainChannelList &list, int index);

} // namespace zolvarin
