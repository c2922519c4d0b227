#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/WindowPorts.h"
#include "transfer/LeftoverTemporaries.h"

namespace zolvarin {

// What a copy or a sweep works with besides its arguments: the files, the
// clock, the window's status line, its event pump, the options as the window
// shows them at the moment they are read, and what the program remembers of
// its To folders' leftovers from one run to the next.
struct TransferContext
{
    FileSystem &fileSystem;
    Clock &clock;
    StatusLine &status;
    EventPump &events;
    const Options &options;
    LeftoverTemporaries &leftovers;
};

} // namespace zolvarin
