#pragma once

#include <functional>
#include <sys/inotify.h>

namespace zolvarin {

// Reads everything an inotify descriptor (opened non-blocking) holds and
// hands each event to `take`, in the kernel's order.
void readInotifyEvents(int descriptor, const std::function<void(const inotify_event &)> &take);

} // namespace zolvarin
