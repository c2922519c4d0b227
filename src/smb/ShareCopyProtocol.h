#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace zolvarin {

// What a sweep and its share copy workers say to each other. Each message
// is one packet of a sequenced-packet socket pair, so none is ever torn or
// run into the next, and a descriptor can ride along with one.
enum class WorkerCall : char {
    // sweep to worker
    Shares = 'S',  // drive letter, share, password; repeated
    Copy = 'C',    // id, source, target ("" = the descriptor sent with
                   // Target), existing, modified time; a local source's
                   // descriptor rides along
    Settled = 'L', // 1 when the file looked at has settled
    Target = 'T',  // id; the local target's descriptor rides along
    Abandon = 'A', // id: no local target, the copy ends unmade
    Rename = 'R',  // id
    Drop = 'D',    // id: delete the temporary file, unrenamed
    DeleteSource = 'E', // id, the moved file's source and its stamp
    Cancel = 'X',  // end the copy under way between blocks
    // worker to sweep
    Ready = 'h',    // connected to every share
    Look = 'l',     // the file's key and stamp: has it settled?
    Opened = 'o',   // id, the source's modified time: send its local target
    Progress = 'p', // id, the progress text
    Ended = 'd',    // id, outcome, error code, source stamp, modified time
    Renamed = 'r',  // id, 1 when renamed
    SourceDeleted = 'e', // id, 1 when the source is gone
};

enum class WorkerOutcome : char {
    Copied = 'c',
    Failed = 'f',
    NameNotHeld = 'n',
    SourceChanged = 's',
    Error = 'e', // the target may not be written: the code is the system's
};

struct WorkerMessage
{
    WorkerCall call{};
    std::vector<std::string> fields;
    int descriptor = -1; // one received is the receiver's to close

    std::int64_t number(std::size_t index) const;
    const std::string &text(std::size_t index) const;
};

// Fields for a stamp and a modified time, and back.
void appendStamp(std::vector<std::string> &fields, const FileStamp &stamp);
FileStamp stampAt(const WorkerMessage &message, std::size_t index); // 3 fields
void appendTime(std::vector<std::string> &fields, const std::optional<timespec> &time);
std::optional<timespec> timeAt(const WorkerMessage &message, std::size_t index); // 3 fields

// The connected pair, both ends closed on exec; -1 ends when it fails.
bool makeWorkerSocketPair(int (&ends)[2]);
bool sendMessage(int socket, const WorkerMessage &message);
// As sendMessage, but for a message that finds no room yet: Full, and not sent.
enum class Sent { Yes, Full, Failed };
Sent sendMessageIfRoom(int socket, const WorkerMessage &message);
// Waits for the next message; nothing once the other end is gone.
std::optional<WorkerMessage> receiveMessage(int socket);
// A message already waiting, without waiting; nothing when there is none
// (`gone` then tells whether the other end is gone).
std::optional<WorkerMessage> receiveWaitingMessage(int socket, bool &gone);

} // namespace zolvarin
