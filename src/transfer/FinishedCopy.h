#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace zolvarin {

// A complete copy closed under a temporary name, waiting for its group's
// flush before it is renamed over its target.
class FinishedCopy
{
public:
    virtual ~FinishedCopy() = default;

    // Asks for the rename without waiting for it, so that the renames of a
    // group made elsewhere run side by side; rename() then gives the answer.
    virtual void prepareRename() {}
    // Renames the file over its target; the caller has made its content
    // durable first. False when the file stays under its temporary name.
    virtual bool rename() = 0;

    // Where the copy was made by a process that reaches the moved file's
    // source too, asks it to delete the source as FileSystem::deleteSource
    // does, without waiting, and returns true: sourceDeleted() gives the
    // answer. False: the group deletes the source itself.
    virtual bool askSourceDeletion(const std::string &, const FileStamp &) { return false; }
    virtual bool sourceDeleted() { return false; }
};

} // namespace zolvarin
