#pragma once

#include "platform/FileSystem.h"
#include "smb/Smb2Connection.h"
#include "smb/SmbPath.h"

#include <memory>
#include <string>

namespace zolvarin {

// What a copy does to a share in a few round trips per file instead of
// libsmbclient's dozen and more. Into the share, four: a look at the target
// with the create, the content with the kept time and the close, the look
// that proves the file ours, and the rename. Out of it, two: the open with
// the first read, and the close with the look that the file is unchanged.
// Paths are relative to `root`, as SmbFileSystem takes them, and already
// checked by it.
class Smb2ShareFiles
{
public:
    Smb2ShareFiles(std::unique_ptr<Smb2Connection> connection, SmbLocation root);

    // False once the connection has failed: the caller goes back to libsmbclient.
    bool usable() const { return !m_connection->broken(); }

    // Whether the bound folder is there, a folder.
    bool reachesFolder();
    // As FileSystem::create and createToReplace; the file is shared for
    // reading only until closed.
    std::unique_ptr<WritableFile> create(const std::string &path, int &error);
    std::unique_ptr<WritableFile> createToReplace(const std::string &target, const std::string &path,
                                                  int &error);
    // A source of a copy, opened denying writes to other clients, together
    // with its first read.
    std::unique_ptr<ReadableFile> openSource(const std::string &path, int &error);
    // Renames in one message; `replace` false refuses a file at `to`.
    bool rename(const std::string &from, const std::string &to, bool replace);

private:
    Smb2Request newFileRequest(const std::string &path) const;
    // The file a create answered with, or null and `error`.
    std::unique_ptr<WritableFile> createdFile(const Smb2Response &answer, const std::string &path,
                                              int &error);

    std::shared_ptr<Smb2Connection> m_connection;
    SmbLocation m_root;
};

} // namespace zolvarin
