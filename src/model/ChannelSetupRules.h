#pragma once

#include "model/ChannelDef.h"

#include <QString>

#include <string>

namespace zolvarin {

// What the setup dialog shows for a definition. Each of the seven keys is
// looked up on its own, a missing one gives an empty value. The mode is
// compared as the lookup returns it, untrimmed ("1 " is no move), so anything
// but "1" and "2" shows as copy; only ReWrite is trimmed before "1" ticks the
// overwrite box; the other values are kept as the lookup returns them.
ChannelSetup ChannelSetupOf(const std::string &definition);

// True when `text` holds what no list file line can: a CR or an LF (each
// line holds one channel's name or definition), or a NUL or a Ctrl-Z, where
// the readers take the file to end.
bool BreaksAListLine(const std::string &text);

// A text in `value` that a definition cannot hold, empty when there is none:
// ";", which ends a value when it is read back, or else a key name followed
// by "=" (case-sensitive, as the lookup matches it), which the lookup of that
// key could find in place of the key's own item.
std::string UnstorableTextIn(const std::string &value);

// The fields of the setup dialog, the channel's name first.
enum class ChannelField { Name, Mask, FromAddr, FromPsw, ToAddr, ToPsw };

// The field's name as a refusal quotes it.
QString ChannelFieldLabel(ChannelField field);

// Why a text typed into `field` cannot be stored: characters that
// Windows-1251 lacks, a line break a paste brought along, or (in a field of
// the definition) a text the definition cannot hold. Empty when it can be;
// `stored` then holds it as it is stored, in Windows-1251 with spaces cut
// from both ends.
QString ChannelFieldRefusal(ChannelField field, const QString &typed, std::string &stored);

} // namespace zolvarin
