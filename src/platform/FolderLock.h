#pragma once

#include <string>
#include <sys/types.h>

namespace zolvarin {

// An advisory lock (flock) on one file, held by one program at a time: the
// program that scans a folder holds the lock file in it. The holder writes
// its process id into the file, so a program that is refused can name it.
// The lock goes with the process, also when the process is killed.
class FolderLock
{
public:
    // `path` is the lock file's name in Windows-1251; the file is created
    // when it is not there.
    explicit FolderLock(std::string path);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    struct Attempt
    {
        bool held = false;
        // When another program holds it: its process id, 0 when unknown.
        pid_t holder = 0;
        // When the file cannot be opened or locked: the errno code.
        int error = 0;
    };

    // Takes the lock unless another program holds it; nothing happens when
    // this one holds it already.
    Attempt take();
    void release();
    bool isHeld() const { return m_fd >= 0; }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace zolvarin
