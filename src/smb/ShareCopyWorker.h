#pragma once

#include <cstring>

namespace zolvarin {

// The argument that starts a front end's executable as a copy worker of the
// sweep that started it. libsmbclient serves one request at a time per
// process and may not be used from a second thread, so each worker is a
// process with connections of its own.
inline constexpr char kShareCopyArgument[] = "--copy-share";

// Whether the command line asks for the copying mode, which comes before
// anything else a front end does.
inline bool IsShareCopyCall(int argc, char **argv)
{
    return argc == 2 && std::strcmp(argv[1], kShareCopyArgument) == 0;
}

// The worker's work over `link`, a sequenced-packet socket to the sweep (its
// standard input). The shares and their passwords come first, through the
// socket, never on a command line; then copies, renames and drops until the
// sweep goes. Copies made and not renamed are deleted on the way out.
// Returns the exit status: 0, or the network error code of a share that
// cannot be reached.
int ServeShareCopies(int link);

} // namespace zolvarin
