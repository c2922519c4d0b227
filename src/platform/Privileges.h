#pragma once

namespace zolvarin {

// Whether the process may read files whatever their permissions say: the
// effective user is root, or a capability that bypasses file permission
// checks is in effect. Asked afresh each time, since rights can be dropped.
bool bypassesFilePermissions();

// Whether the kernel grants the process a lease on any file, not only on
// its own: CAP_LEASE is in effect. Asked afresh each time.
bool mayLeaseAnyFile();

} // namespace zolvarin
