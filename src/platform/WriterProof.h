#pragma once

#include "platform/FileSystem.h"

#include <chrono>
#include <sys/stat.h>

namespace zolvarin {

enum class ReadLease {
    Taken,      // no other program has the file open for writing
    Busy,       // one has
    NotAllowed, // not the file's owner and no CAP_LEASE, or no leases here
};

// Asks for a read lease on a file opened read-only. The kernel grants it
// only while nobody has the file open for writing, and breaks it when
// somebody opens it for writing; closing the file gives it up.
ReadLease takeReadLease(int fd);
// Whether the lease taken on `fd` is still unbroken.
bool leaseHeld(int fd);

// Whether the file lies on a network file system (NFS, CIFS/SMB3, FUSE),
// where neither a lease nor a watch sees the writers of other machines, and
// a refused lease tells nothing about writers.
bool isOnNetworkMount(int fd);

// The kernel's answers that a source's proof rests on; tests stand in for a
// network mount or a file system that never grants a lease.
struct SourceProbes
{
    ReadLease (*takeLease)(int fd) = takeReadLease;
    bool (*onNetworkMount)(int fd) = isOnNetworkMount;
};

// How long the file has not changed, up to now. The change
// time moves with every write, truncation or attribute change and cannot be
// set back by a program, unlike the modification time.
std::chrono::milliseconds unchangedFor(const struct stat &info);

FileStamp stampOf(const struct stat &info);

} // namespace zolvarin
