#pragma once

#include "platform/FileSystem.h"
#include "smb/Smb2Connection.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace zolvarin {

using Smb2FileId = std::array<std::uint8_t, 16>;

// How a file is opened: what is asked of it, what others may do meanwhile,
// and whether it must exist or must not.
struct Smb2Open
{
    std::uint32_t access;
    std::uint32_t sharing;
    std::uint32_t disposition;
    std::uint32_t options;
};

namespace smb2 {
constexpr std::uint32_t kReadContent = 0x00000001;
constexpr std::uint32_t kReadAttributes = 0x00000080;
constexpr std::uint32_t kWriteContent =
    0x00000002 | 0x00000004 | 0x00000100; // data, appends, attributes
constexpr std::uint32_t kDelete = 0x00010000;
constexpr std::uint32_t kShareRead = 0x1;
constexpr std::uint32_t kShareAll = 0x7;
constexpr std::uint32_t kOpenExisting = 1;
constexpr std::uint32_t kCreateNew = 2;
constexpr std::uint32_t kAnyKind = 0;
constexpr std::uint32_t kFileOnly = 0x00000040;
constexpr std::uint32_t kDirectoryAttribute = 0x10;
} // namespace smb2

// Share paths are UTF-8, from the share's root, separated by backslashes.
Smb2Request createRequest(const std::string &path, const Smb2Open &open);
// `related`: the file the request before it in the compound opened.
Smb2Request closeRequest(const Smb2FileId &file, bool related);
// `data` is sent from where it lies: it stays there until the request is posted.
Smb2Request writeRequest(const Smb2FileId &file, bool related, std::uint64_t offset,
                         const std::uint8_t *data, std::size_t size);
Smb2Request readRequest(const Smb2FileId &file, bool related, std::uint64_t offset, std::size_t size);
// Asks for the open file's stamp (queriedStamp).
Smb2Request stampRequest(const Smb2FileId &file, bool related);
Smb2Request setModifiedRequest(const Smb2FileId &file, bool related, const timespec &modified);
// Deletes the file when its handle is closed.
Smb2Request deleteOnCloseRequest(const Smb2FileId &file, bool related);
Smb2Request renameRequest(const Smb2FileId &file, bool related, const std::string &to, bool replace);
// Stands for the file opened by the request before, in a related request.
constexpr Smb2FileId kOpenedBefore = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// What an answer to a create tells of the file it opened.
struct Smb2Opened
{
    Smb2FileId file{};
    std::uint32_t attributes = 0;
};
Smb2Opened openedFile(const Bytes &createAnswer);
// The stamp a stampRequest answered with. Every stamp is asked this way,
// as libsmbclient asks an open file's: some servers (impacket's) leave the
// times out of their answers to a create.
std::optional<FileStamp> queriedStamp(const Smb2Response &queryAnswer);
// The data a read answered with; empty at the file's end. Nothing when the
// read failed.
std::optional<Bytes> readData(const Smb2Response &readAnswer);
timespec timespecOf(std::int64_t nanoseconds);

// What is at the path, opened for its attributes alone and closed again;
// nothing when nothing is there or no answer came. `options`: kAnyKind or kFileOnly.
struct Smb2Look
{
    std::uint32_t attributes = 0;
    std::optional<FileStamp> stamp;
};
std::optional<Smb2Look> lookAt(Smb2Connection &connection, const std::string &path,
                               std::uint32_t options);
// After a create and a close sent together: closes the file when the
// close failed, so that no handle stays behind.
void closeLeftOpen(Smb2Connection &connection, const Smb2Response &created, const Smb2Response &closed);

// The errno that libsmbclient gives for the same status.
int errnoOfStatus(std::uint32_t status);

// 100 ns units since 1601, as SMB2 counts time.
std::uint64_t fileTimeOf(const timespec &time);

} // namespace zolvarin
