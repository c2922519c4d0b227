#pragma once

#include "model/PlainChannelList.h"

namespace zolvarin {

// Two programs may hold the same list files: one scans, the other edits. This
// takes in what the other program saved (`theirs`, the files as they are now)
// without losing what this one changed since it last read or wrote them
// (`base`, the files as it saw them then; `ours`, its list now).
//
// A channel is its name and definition: an edit that changes either counts as
// taking the old channel out and putting a new one in. Channels put in or
// taken out on either side are put in or taken out; a check mark changed here
// wins over the files' mark, an unchanged one takes the files' mark. The
// order is the files' order, with this side's new channels after the channel
// that precedes them here.
PlainChannelList MergeChannelLists(const PlainChannelList &base, const PlainChannelList &ours,
                                   const PlainChannelList &theirs);

} // namespace zolvarin
