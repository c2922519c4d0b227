/*
 * Drains an inotify descriptor block by block until a read returns nothing or fails.
 */
#include "platform/InotifyEvents.h"

#include <unistd.h>

namespace zolvarin {

void readInotifyEvents(int descriptor, const std::function<void(const inotify_event &)> &take)
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = read(descriptor, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (const char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // The len bytes of name follow the header, padding included. The event lies in the
            // buffer, so `take` must copy what it keeps.
            at += sizeof(inotify_event) + event->len;
            take(*event);
        }
    }
}

} // namespace zolvarin
