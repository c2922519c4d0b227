#pragma once

#include "settings/SharedFolder.h"
#include "support/FakeSettingsControls.h"
#include "support/MemoryChannelList.h"

#include <string>

namespace zolvarin::test {

// One program's view of a shared folder: its list, its settings and its folder.
struct FolderProgram
{
    explicit FolderProgram(const std::string &appDir) : folder(appDir, channels, settings) {}

    MemoryChannelList channels;
    FakeSettingsControls settings;
    SharedFolder folder;
};

} // namespace zolvarin::test
