#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/WindowPorts.h"

namespace zolvarin {

// What a copy or a sweep works with besides its arguments: the files, the
// clock, the window's status line, its event pump and the options as the
// window shows them at the moment they are read.
struct TransferContext
{
    FileSystem &fileSystem;
    Clock &clock;
    StatusLine &status;
    EventPump &events;
    const Options &options;
};

} // namespace zolvarin
