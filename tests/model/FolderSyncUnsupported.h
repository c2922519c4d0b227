#pragma once

namespace zolvarin {

// While one exists, fsync() of a folder fails with EINVAL, as on the file
// systems that do not support syncing a folder. Other descriptors are synced.
class FolderSyncUnsupported
{
public:
    FolderSyncUnsupported();
    ~FolderSyncUnsupported();
    FolderSyncUnsupported(const FolderSyncUnsupported &) = delete;
    FolderSyncUnsupported &operator=(const FolderSyncUnsupported &) = delete;
};

} // namespace zolvarin
