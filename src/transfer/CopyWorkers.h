#pragma once

#include "platform/FileSystem.h"
#include "transfer/FinishedCopy.h"
#include "transfer/TemporaryTarget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zolvarin {

struct TransferContext;

// Copies made elsewhere, several at once, while the sweep goes on: by other
// processes for a sweep over a share, which serves one request at a time per
// connection, each with a connection of its own; by threads for one between
// local folders. A copy is made as copyToTemporary makes it, and the copies
// are handed back in the order they were started, so that the sweep lists,
// counts and finishes them as it would have one by one.
class CopyWorkers
{
public:
    struct Order
    {
        FileEntry entry;
        std::string sourcePath;
        std::string targetPath;
        ExistingTarget existing;
    };
    struct Done
    {
        FileEntry entry;
        std::string sourcePath;
        FileStamp sourceStamp;
        std::unique_ptr<FinishedCopy> copy; // null: not copied
    };

    virtual ~CopyWorkers() = default;

    // Starts the copy once a worker is free; meanwhile the window's events
    // are dispatched, and copies that end wait to be taken.
    virtual void start(const TransferContext &context, Order order) = 0;
    // The oldest copy started and not yet taken, once it has ended; nothing
    // when none is under way or, unless `wait`, the oldest has not ended.
    // Raises what copyToTemporary would have raised for it. While it waits,
    // the oldest copy's progress is shown and the window's events dispatched.
    virtual std::optional<Done> takeOldest(const TransferContext &context, bool wait) = 0;
    // Whether a copy started and not yet taken has a name alike, as
    // CopyGroup::holdsNameLike compares them.
    virtual bool holdsNameLike(const std::string &name) const = 0;
    // Ends the copies under way at once, between blocks, without
    // dispatching anything: the copies that had ended, oldest first, up to
    // the first that had not ended or failed with an error; every other copy
    // is given up and its temporary file deleted.
    virtual std::vector<Done> stop() = 0;
};

} // namespace zolvarin
