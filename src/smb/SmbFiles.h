#pragma once

#include "platform/FileSystem.h"
#include "smb/SmbSession.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _SMBCFILE SMBCFILE;
struct stat;

namespace zolvarin {

// A file on a share read through a large buffer: the copy asks for small
// blocks, and each of them must not cost a network round trip.
class SmbReadableFile : public ReadableFile
{
public:
    SmbReadableFile(std::shared_ptr<SmbSession> session, SMBCFILE *file, std::string url,
                    const struct stat &info, FileTraits traits);
    ~SmbReadableFile() override;
    SmbReadableFile(const SmbReadableFile &) = delete;
    SmbReadableFile &operator=(const SmbReadableFile &) = delete;

    std::int64_t length() override { return m_stamp.length; }
    std::int64_t read(char *buffer, std::size_t size) override;
    const FileStamp &stampAtOpen() const override { return m_stamp; }
    bool unchangedSinceOpen() override;
    FileTraits traits() override { return m_traits; }

private:
    std::shared_ptr<SmbSession> m_session;
    SMBCFILE *m_file;
    std::string m_url;
    FileStamp m_stamp;
    FileTraits m_traits;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

// A file on a share written through a large buffer for the same reason.
// Its modification time is set by name once it is closed, since closing a
// written file sets the time anew.
class SmbWritableFile : public WritableFile
{
public:
    SmbWritableFile(std::shared_ptr<SmbSession> session, SMBCFILE *file, std::string url);
    ~SmbWritableFile() override;
    SmbWritableFile(const SmbWritableFile &) = delete;
    SmbWritableFile &operator=(const SmbWritableFile &) = delete;

    std::int64_t write(const char *data, std::size_t size) override;
    void keepTraits(const FileTraits &source) override { m_modified = source.modified; }
    bool close() override;
    // Once closed: whether the file at its name is as this one left it, its
    // length and the modification time the server showed once the file was
    // closed and given its time. A share offers no file
    // identity that every server keeps; another client that put a file of
    // its own at the name would have to match both.
    bool isStillAt(const std::string &) override;

private:
    bool flush();
    bool closeHandle();

    std::shared_ptr<SmbSession> m_session;
    SMBCFILE *m_file;
    std::string m_url;
    std::vector<char> m_buffer;
    std::optional<timespec> m_modified;
    // The file as the server described it once closed and given its time:
    // a server keeps times as finely as it does, not as they were asked for.
    std::optional<FileStamp> m_left;
    std::int64_t m_length = 0;
    bool m_failed = false;
};

} // namespace zolvarin
