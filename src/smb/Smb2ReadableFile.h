#pragma once

#include "platform/FileSystem.h"
#include "smb/Smb2Requests.h"

#include <deque>
#include <memory>

namespace zolvarin {

// A share's file read through its own handle, which denies writing to other
// clients while open: opened together with its stamp and first read, the
// rest in requests that stay in flight ahead of what is taken, and the look
// that it is unchanged together with the close.
class Smb2ReadableFile : public ReadableFile
{
public:
    // `firstData`: what the read of readLimit() bytes sent with the open
    // gave. `path` is a share path (Smb2Requests.h).
    Smb2ReadableFile(std::shared_ptr<Smb2Connection> connection, Smb2FileId file, FileStamp stamp,
                     Bytes firstData, std::string path);
    ~Smb2ReadableFile() override;
    Smb2ReadableFile(const Smb2ReadableFile &) = delete;
    Smb2ReadableFile &operator=(const Smb2ReadableFile &) = delete;

    std::int64_t length() override { return m_stamp.length; }
    std::int64_t read(char *buffer, std::size_t size) override;
    const FileStamp &stampAtOpen() const override { return m_stamp; }
    // Closes the file: nothing is read after this.
    bool unchangedSinceOpen() override;
    FileTraits traits() override;

private:
    struct InFlight
    {
        Smb2Connection::Ticket ticket;
        std::size_t size;
    };

    // Keeps reads of what follows in flight, as far as the file may go.
    bool postAhead();
    // Takes the oldest read's data; false when it failed.
    bool takeOldest();
    void closeHandle();

    std::shared_ptr<Smb2Connection> m_connection;
    Smb2FileId m_file;
    FileStamp m_stamp;
    std::string m_path;
    Bytes m_data;
    std::size_t m_next = 0;
    std::uint64_t m_received = 0;
    std::uint64_t m_asked = 0;
    std::deque<InFlight> m_inFlight;
    bool m_atEnd = false;
    bool m_open = true;
};

} // namespace zolvarin
