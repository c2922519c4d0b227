#pragma once

#include "platform/FileSystem.h"
#include "smb/Smb2Requests.h"

#include <deque>
#include <memory>
#include <optional>

namespace zolvarin {

// A new file on a share written through its own handle, shared for reading
// only meanwhile: the content in requests that stay in flight while more is
// written, and the last of it, the kept time and the close in one message.
// The stamp the file is left with is what proves it ours at the rename.
class Smb2WritableFile : public WritableFile
{
public:
    // `path` is a share path (Smb2Requests.h).
    Smb2WritableFile(std::shared_ptr<Smb2Connection> connection, Smb2FileId file, std::string path);
    ~Smb2WritableFile() override;
    Smb2WritableFile(const Smb2WritableFile &) = delete;
    Smb2WritableFile &operator=(const Smb2WritableFile &) = delete;

    std::int64_t write(const char *data, std::size_t size) override;
    void keepTraits(const FileTraits &source) override { m_modified = source.modified; }
    bool close() override;
    // Looks at the file under the name it was created with.
    bool isStillAt(const std::string &path) override;

private:
    struct InFlight
    {
        Smb2Connection::Ticket ticket;
        std::size_t size;
    };

    // Sends what is held as one request.
    bool post();
    // Collects the oldest writes until at most `bytes` are in flight.
    bool settle(std::size_t bytes);
    // True once the handle is closed.
    bool closeHandle();

    std::shared_ptr<Smb2Connection> m_connection;
    Smb2FileId m_file;
    std::string m_path;
    bool m_open = true;
    bool m_failed = false;
    Bytes m_held;
    std::uint64_t m_sent = 0;
    std::deque<InFlight> m_inFlight;
    std::size_t m_bytesInFlight = 0;
    std::optional<timespec> m_modified;
    std::optional<FileStamp> m_left;
};

} // namespace zolvarin
