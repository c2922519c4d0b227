#pragma once

#include "platform/FileSystem.h"
#include "platform/SmbSession.h"

#include <memory>
#include <vector>

typedef struct _SMBCFILE SMBCFILE;
struct stat;

namespace zolvarin {

// A file on a share read through a large buffer: the copy asks for small
// blocks, and each of them must not cost a network round trip.
class SmbReadableFile : public ReadableFile
{
public:
    SmbReadableFile(std::shared_ptr<SmbSession> session, SMBCFILE *file, const struct stat &info);
    ~SmbReadableFile() override;
    SmbReadableFile(const SmbReadableFile &) = delete;
    SmbReadableFile &operator=(const SmbReadableFile &) = delete;

    std::int64_t length() override { return m_stamp.length; }
    std::int64_t read(char *buffer, std::size_t size) override;
    const FileStamp &stampAtOpen() const override { return m_stamp; }
    bool unchangedSinceOpen() override;

private:
    std::shared_ptr<SmbSession> m_session;
    SMBCFILE *m_file;
    FileStamp m_stamp;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

// A file on a share written through a large buffer for the same reason.
class SmbWritableFile : public WritableFile
{
public:
    SmbWritableFile(std::shared_ptr<SmbSession> session, SMBCFILE *file);
    ~SmbWritableFile() override;
    SmbWritableFile(const SmbWritableFile &) = delete;
    SmbWritableFile &operator=(const SmbWritableFile &) = delete;

    std::int64_t write(const char *data, std::size_t size) override;
    bool close() override;

private:
    bool flush();
    bool closeHandle();

    std::shared_ptr<SmbSession> m_session;
    SMBCFILE *m_file;
    std::vector<char> m_buffer;
    bool m_failed = false;
};

} // namespace zolvarin
