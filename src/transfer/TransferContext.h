#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/WindowPorts.h"
#include "transfer/CopyWorkers.h"
#include "transfer/LeftoverTemporaries.h"
#include "transfer/PassedOverFiles.h"

namespace zolvarin {

// What a copy or a sweep works with besides its arguments: the files, the
// clock, the window's status line, its event pump, the options as the window
// shows them at the moment they are read, what the program remembers of its
// To folders' leftovers from one run to the next, and where a sweep notes
// the files it passes over for a reason of its own; and the processes or
// threads that copy several files at once (none: one by one).
struct TransferContext
{
    FileSystem &fileSystem;
    Clock &clock;
    StatusLine &status;
    EventPump &events;
    const Options &options;
    LeftoverTemporaries &leftovers;
    PassedOverFiles &passedOver;
    CopyWorkers *workers = nullptr;
};

} // namespace zolvarin
