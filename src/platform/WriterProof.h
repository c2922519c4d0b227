#pragma once

#include "platform/FileSystem.h"

#include <chrono>
#include <sys/stat.h>

namespace zolvarin {

// How long a local file must have stayed unchanged before it counts as
// written to its end where no lease can prove it. Longer than the pauses of
// a program that writes in pieces; it does not delay a file whose lease is
// granted.
constexpr std::chrono::milliseconds kSettleTime{2000};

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

// Whether the file has not changed for `settleTime` up to now. The change
// time moves with every write, truncation or attribute change and cannot be
// set back by a program, unlike the modification time.
bool hasSettled(const struct stat &info, std::chrono::milliseconds settleTime);

FileStamp stampOf(const struct stat &info);

} // namespace zolvarin
