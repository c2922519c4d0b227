#pragma once

#include <cstring>

namespace zolvarin {

// The argument that starts a front end's executable as the watcher of one
// share folder, for the program that started it. libsmbclient keeps its
// working memory for the whole process and cannot wait for a server's
// notification on a second thread, so each watched share gets a process.
inline constexpr char kShareWatchArgument[] = "--watch-share";

// Whether the command line asks for the watching mode, which comes before
// anything else a front end does.
inline bool IsShareWatchCall(int argc, char **argv)
{
    return argc == 2 && std::strcmp(argv[1], kShareWatchArgument) == 0;
}

// The watching process's work. Reads from `input`, up to its end, the share
// folder ("\\server\share\dir", Windows-1251) and the password, each ended by
// a NUL byte: nothing secret ever stands on a command line. Logs on as the
// user the program runs as, over a connection of its own, and writes to
// `output` the name of every file added, renamed in or written to in the
// folder (UTF-8, as the server gives it), each ended by a NUL byte. Returns
// only when it cannot watch any more: the errno of the cause, for the exit
// status.
int WatchShareFolder(int input, int output);

} // namespace zolvarin
