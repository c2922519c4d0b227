#pragma once

#include "platform/FileDescriptor.h"

#include <string>

namespace zolvarin {

// A short advisory lock (flock) on a file, held from construction until this
// goes: shared among programs that read, exclusive for one that writes. It
// waits until the lock is granted. The writer makes the lock file; a reader
// makes none (it leaves a folder as it found it), so where there is none
// yet, or where it cannot be opened, nothing is locked and what the lock
// guards can still be read.
class ScopedFileLock
{
public:
    enum class Kind { Shared, Exclusive };

    // `path` is the lock file's name in Windows-1251.
    ScopedFileLock(const std::string &path, Kind kind);

    bool isHeld() const { return m_fd.get() >= 0; }

private:
    FileDescriptor m_fd;
};

} // namespace zolvarin
