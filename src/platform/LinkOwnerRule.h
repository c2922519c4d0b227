#pragma once

#include <sys/stat.h>

namespace zolvarin {

// A program that may read every file must not let whoever can write one of
// its From folders have other users' files copied out through a symbolic
// link. With such rights a link is followed only when the link and the file
// it leads to have the same owner, as the kernel does for links in sticky
// folders; without them the kernel's permissions already stand guard.

// Whether an entry of a folder open as `folderFd` may be listed, given what
// following it found (`followed`).
bool linkOwnerAllows(int folderFd, const char *name, unsigned char type, const struct stat &followed,
                     bool privileged);

// open(2) of a file of a From folder under the rule, checked on the file
// really opened: -1 with errno set (EACCES for a link the rule refuses).
int openObservingLinkOwner(const char *path, int flags);

} // namespace zolvarin
