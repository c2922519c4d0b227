/*
 * Lays out the bodies of SMB2 requests field by field and picks the wanted fields out of the
 * answers. The builders send nothing: they return requests that a caller groups into a compound
 * and hands to Smb2Connection, whose answers then go to the parsing functions. lookAt shows the
 * whole path, and with closeLeftOpen it is what talks to a connection here. Offsets written into
 * or read from a message count from its header, while the readers index the body, hence the
 * kSmb2HeaderSize added or subtracted throughout.
 */
#include "smb/Smb2Requests.h"

#include <cerrno>
#include <limits>

namespace zolvarin {

namespace {

// The 11644473600 seconds from 1601 to 1970, in 100 ns units.
constexpr std::uint64_t kFileTimeOfUnixEpoch = 116444736000000000ULL;
constexpr std::uint8_t kInfoFile = 1;
constexpr std::uint8_t kBasicInformation = 4;
constexpr std::uint8_t kNetworkOpenInformation = 34;
// Six 8-byte fields and two of 4 bytes; it serves both as the room offered for the answer and as
// the least queriedStamp accepts.
constexpr std::uint32_t kNetworkOpenInformationSize = 56;
constexpr std::uint8_t kRenameInformation = 10;
constexpr std::uint8_t kDispositionInformation = 13;
constexpr std::uint32_t kImpersonation = 2;
constexpr std::uint32_t kStatusEndOfFile = 0xC0000011;
constexpr std::uint32_t kNormalAttribute = 0x80;

// Some servers (impacket's) answer 0, the year 1601, beyond what nanoseconds
// since 1970 can hold: such times read as the earliest that can.
std::int64_t nanosecondsOf(std::uint64_t fileTime)
{
    std::int64_t nanoseconds = 0;
    // File time 0 would give about -1.16e19, below the 64-bit minimum of about -9.22e18. Times too
    // far in the future overflow too and give the same minimum.
    if (__builtin_mul_overflow(std::int64_t(fileTime) - std::int64_t(kFileTimeOfUnixEpoch), 100,
                               &nanoseconds))
        return std::numeric_limits<std::int64_t>::min();
    return nanoseconds;
}

Smb2Request setInfoRequest(const Smb2FileId &file, bool related, std::uint8_t infoClass,
                           const Bytes &info)
{
    WireWriter body;
    // SMB2 has this field count the 32 fixed bytes plus one of the variable part, however long
    // `info` is.
    body.u16(33);
    body.u8(kInfoFile);
    body.u8(infoClass);
    body.u32(std::uint32_t(info.size()));
    // `info` starts right after the fixed part, at 64 + 32 = 96; a field added before it would
    // have to move this offset.
    body.u16(std::uint16_t(kSmb2HeaderSize + 32));
    body.u16(0);
    body.u32(0);
    body.bytes(file.data(), file.size());
    body.bytes(info);
    return {Smb2Command::SetInfo, body.take(), related};
}

} // namespace

std::uint64_t fileTimeOf(const timespec &time)
{
    // What is finer than 100 ns is cut off: 1 s and 250 ns after 1970 becomes the epoch plus
    // 10000002.
    return std::uint64_t(std::int64_t(kFileTimeOfUnixEpoch) + std::int64_t(time.tv_sec) * 10000000
                         + time.tv_nsec / 100);
}

Smb2Request createRequest(const std::string &path, const Smb2Open &open)
{
    const Bytes name = utf16le(path);
    WireWriter body;
    body.u16(57);
    body.u8(0); // no security flags
    body.u8(0); // no oplock: nothing to break
    body.u32(kImpersonation);
    body.u64(0);
    body.u64(0);
    body.u32(open.access);
    body.u32(kNormalAttribute);
    body.u32(open.sharing);
    body.u32(open.disposition);
    body.u32(open.options);
    body.u16(std::uint16_t(kSmb2HeaderSize + 56));
    // Counted in bytes, not characters: "ab" gives 4. For the share's root it stays 0, and the
    // filler byte below is not counted.
    body.u16(std::uint16_t(name.size()));
    body.u32(0);
    body.u32(0);
    body.bytes(name);
    if (name.empty())
        body.u8(0); // the buffer is never empty
    return {Smb2Command::Create, body.take()};
}

Smb2Request closeRequest(const Smb2FileId &file, bool related)
{
    WireWriter body;
    body.u16(24);
    // No flags, so the answer carries no times or length; a caller that wants them puts a
    // stampRequest before the close.
    body.u16(0);
    body.u32(0);
    body.bytes(file.data(), file.size());
    return {Smb2Command::Close, body.take(), related};
}

Smb2Request writeRequest(const Smb2FileId &file, bool related, std::uint64_t offset,
                         const std::uint8_t *data, std::size_t size)
{
    WireWriter body;
    body.u16(49);
    body.u16(std::uint16_t(kSmb2HeaderSize + 48));
    body.u32(std::uint32_t(size));
    body.u64(offset);
    body.bytes(file.data(), file.size());
    body.u32(0);
    body.u32(0);
    body.u16(0);
    body.u16(0);
    body.u32(0);
    // The data is not copied into the body: it follows the 48 fixed bytes, at the offset of 112
    // given above. `size` also becomes the payload that sets the credit charge.
    return {Smb2Command::Write, body.take(), related, size, data};
}

Smb2Request readRequest(const Smb2FileId &file, bool related, std::uint64_t offset, std::size_t size)
{
    WireWriter body;
    body.u16(49);
    body.u8(std::uint8_t(kSmb2HeaderSize + 16)); // where the answer's data may start
    body.u8(0);
    body.u32(std::uint32_t(size));
    body.u64(offset);
    body.bytes(file.data(), file.size());
    // A minimum count of 0 lets a read that crosses the file's end succeed with fewer bytes, which
    // Smb2ReadableFile takes as the end.
    body.u32(0);
    body.u32(0);
    body.u32(0);
    body.u16(0);
    body.u16(0);
    body.u8(0);
    // The payload is what is asked for, although the request carries no data, since the charge
    // covers the answer too.
    return {Smb2Command::Read, body.take(), related, size};
}

Smb2Request stampRequest(const Smb2FileId &file, bool related)
{
    WireWriter body;
    body.u16(41);
    body.u8(kInfoFile);
    body.u8(kNetworkOpenInformation);
    body.u32(kNetworkOpenInformationSize);
    body.u16(0);
    body.u16(0);
    body.u32(0);
    body.u32(0);
    body.u32(0);
    body.bytes(file.data(), file.size());
    body.u8(0);
    return {Smb2Command::QueryInfo, body.take(), related};
}

Smb2Request setModifiedRequest(const Smb2FileId &file, bool related, const timespec &modified)
{
    // Zero leaves a time as it is; access and modification both get the
    // source's modification time, as a copy by utimes would.
    WireWriter info;
    // In order: creation, access, write and change times, then attributes, where zero also means
    // no change.
    info.u64(0);
    info.u64(fileTimeOf(modified));
    info.u64(fileTimeOf(modified));
    info.u64(0);
    info.u32(0);
    info.u32(0);
    return setInfoRequest(file, related, kBasicInformation, info.data());
}

Smb2Request deleteOnCloseRequest(const Smb2FileId &file, bool related)
{
    // The server wants a handle opened with kDelete for this, as it does for a rename.
    return setInfoRequest(file, related, kDispositionInformation, Bytes{1});
}

Smb2Request renameRequest(const Smb2FileId &file, bool related, const std::string &to, bool replace)
{
    const Bytes name = utf16le(to);
    WireWriter info;
    // Without replacement an existing target fails the rename with the collision status that
    // errnoOfStatus turns into EEXIST.
    info.u8(replace ? 1 : 0);
    info.zeros(7);
    info.u64(0);
    info.u32(std::uint32_t(name.size()));
    info.bytes(name);
    return setInfoRequest(file, related, kRenameInformation, info.data());
}

Smb2Opened openedFile(const Bytes &createAnswer)
{
    // The status is not looked at here, so callers check that the create succeeded first.
    const WireReader answer(createAnswer);
    Smb2Opened opened;
    opened.attributes = answer.u32(56);
    const Bytes file = answer.bytes(64, opened.file.size());
    std::copy(file.begin(), file.end(), opened.file.begin());
    return opened;
}

std::optional<FileStamp> queriedStamp(const Smb2Response &queryAnswer)
{
    const WireReader answer(queryAnswer.body);
    const std::size_t offset = answer.u16(2);
    if (queryAnswer.status != kStatusSuccess || offset < kSmb2HeaderSize
        || answer.u32(4) < kNetworkOpenInformationSize)
        return std::nullopt;
    // Creation, access, write and change times, allocation, end of file.
    const std::size_t at = offset - kSmb2HeaderSize;
    const FileStamp stamp{std::int64_t(answer.u64(at + 40)), nanosecondsOf(answer.u64(at + 16)),
                          nanosecondsOf(answer.u64(at + 24))};
    if (answer.broken())
        return std::nullopt;
    return stamp;
}

std::optional<Bytes> readData(const Smb2Response &readAnswer)
{
    // A read starting at or past the end is a normal outcome: empty data tells takeOldest to stop,
    // while nothing tells it the read failed.
    if (readAnswer.status == kStatusEndOfFile)
        return Bytes();
    const WireReader answer(readAnswer.body);
    const std::size_t offset = answer.u8(2);
    if (readAnswer.status != kStatusSuccess || offset < kSmb2HeaderSize)
        return std::nullopt;
    Bytes data = answer.bytes(offset - kSmb2HeaderSize, answer.u32(4));
    if (answer.broken())
        return std::nullopt;
    return data;
}

timespec timespecOf(std::int64_t nanoseconds)
{
    // Division truncates toward zero, but tv_nsec may not be negative, so seconds round down: -1
    // ns becomes -1 s and 999999999 ns.
    const std::int64_t seconds = nanoseconds / 1000000000 - (nanoseconds % 1000000000 < 0 ? 1 : 0);
    return {time_t(seconds), long(nanoseconds - seconds * 1000000000)};
}

std::optional<Smb2Look> lookAt(Smb2Connection &connection, const std::string &path,
                               std::uint32_t options)
{
    // One round trip for three requests; the later two name the file by kOpenedBefore, as its id
    // is not yet known when they are sent.
    const std::optional<std::vector<Smb2Response>> answers = connection.exchange(Smb2Compound{
        createRequest(path, {smb2::kReadAttributes, smb2::kShareAll, smb2::kOpenExisting, options}),
        stampRequest(kOpenedBefore, true), closeRequest(kOpenedBefore, true)});
    if (!answers || answers->front().status != kStatusSuccess)
        return std::nullopt;
    closeLeftOpen(connection, answers->front(), answers->back());
    // The stamp may be missing while the attributes are still given, so callers test it
    // separately.
    return Smb2Look{openedFile(answers->front().body).attributes, queriedStamp((*answers)[1])};
}

void closeLeftOpen(Smb2Connection &connection, const Smb2Response &created, const Smb2Response &closed)
{
    // The close goes alone here, so it needs the real id from the create's answer; kOpenedBefore
    // has meaning just within a compound.
    if (created.status == kStatusSuccess && closed.status != kStatusSuccess)
        connection.exchange(Smb2Compound{closeRequest(openedFile(created.body).file, false)});
}

int errnoOfStatus(std::uint32_t status)
{
    switch (status) {
    case 0xC0000035: return EEXIST;  // object name collision
    case 0xC00000BA: return EISDIR;  // file is a directory
    case 0xC0000022:                 // access denied
    case 0xC0000121: return EACCES;  // cannot delete
    case 0xC000000F:                 // no such file
    case 0xC0000034:                 // object name not found
    case 0xC000003A: return ENOENT;  // object path not found
    case 0xC0000103: return ENOTDIR; // not a directory
    case 0xC000007F: return ENOSPC;  // disk full
    case 0xC0000044: return EDQUOT;  // quota exceeded
    case 0xC0000043:                 // sharing violation
    case 0xC0000056: return EBUSY;   // delete pending
    case 0xC0000033: return EINVAL;  // object name invalid
    // Success lands here as well, so this is for statuses already known to be failures.
    default: return EIO;
    }
}

} // namespace zolvarin
