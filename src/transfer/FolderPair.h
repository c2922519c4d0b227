#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>

namespace zolvarin {

// The From and To folders of a sweep, and whether they are one folder,
// whatever names lead to them: a share and its local path, or one share
// under two server names, have different identities.
class FolderPair
{
public:
    FolderPair(FileSystem &fileSystem, std::string from, std::string to);

    // The same identity, or else (asked once, when the first file is about to
    // be copied) a file created in the To folder shows up in the From folder.
    bool isOneFolder();

    // The To folder's identity; empty when it cannot be reached.
    const std::string &toIdentity() const { return m_toIdentity; }

private:
    bool probe();

    FileSystem &m_fileSystem;
    std::string m_from;
    std::string m_to;
    std::string m_toIdentity;
    std::optional<bool> m_oneFolder;
};

} // namespace zolvarin
