#include "smb/Smb2ReadableFile.h"

#include <algorithm>
#include <cstring>

namespace zolvarin {

namespace {

// Asked for ahead of what is taken: enough to keep a fast link busy.
constexpr std::size_t kBytesInFlight = 16 * 1024 * 1024;

} // namespace

Smb2ReadableFile::Smb2ReadableFile(std::shared_ptr<Smb2Connection> connection, Smb2FileId file,
                                   FileStamp stamp, Bytes firstData, std::string path)
    : m_connection(std::move(connection)), m_file(file), m_stamp(stamp), m_path(std::move(path)),
      m_data(std::move(firstData)), m_received(m_data.size()), m_asked(m_data.size()),
      // A first read shorter than asked for met the file's end.
      m_atEnd(m_data.size() < m_connection->readLimit())
{
}

Smb2ReadableFile::~Smb2ReadableFile()
{
    closeHandle();
}

std::int64_t Smb2ReadableFile::read(char *buffer, std::size_t size)
{
    if (!m_open)
        return -1;
    if (m_next == m_data.size() && !m_atEnd && !(postAhead() && takeOldest()))
        return -1;
    const std::size_t delivered = std::min(size, m_data.size() - m_next);
    if (delivered > 0)
        std::memcpy(buffer, m_data.data() + m_next, delivered);
    m_next += delivered;
    return std::int64_t(delivered);
}

bool Smb2ReadableFile::postAhead()
{
    const std::size_t limit = m_connection->readLimit();
    // Not beyond the length the file had, but for one read that finds its end.
    const std::uint64_t until = std::max<std::uint64_t>(m_stamp.length, m_received + 1);
    while (m_asked < until && m_asked - m_received < kBytesInFlight) {
        const std::optional<Smb2Connection::Ticket> ticket =
            m_connection->post({readRequest(m_file, false, m_asked, limit)});
        if (!ticket)
            return false;
        m_inFlight.push_back({*ticket, limit});
        m_asked += limit;
    }
    return true;
}

bool Smb2ReadableFile::takeOldest()
{
    const InFlight oldest = m_inFlight.front();
    m_inFlight.pop_front();
    const std::optional<std::vector<Smb2Response>> answers = m_connection->collect(oldest.ticket);
    std::optional<Bytes> data = answers ? readData(answers->front()) : std::nullopt;
    if (!data)
        return false;
    m_data = std::move(*data);
    m_next = 0;
    m_received += m_data.size();
    // A short read is the file's end: what was asked beyond it says so too.
    if (m_data.size() < oldest.size) {
        m_atEnd = true;
        while (!m_inFlight.empty()) {
            m_connection->collect(m_inFlight.front().ticket);
            m_inFlight.pop_front();
        }
    }
    return true;
}

bool Smb2ReadableFile::unchangedSinceOpen()
{
    if (!m_open)
        return false;
    const std::optional<std::vector<Smb2Response>> answers =
        m_connection->exchange(Smb2Compound{stampRequest(m_file, false), closeRequest(m_file, true)});
    if (!answers || answers->back().status != kStatusSuccess)
        return false;
    m_open = false;
    std::optional<FileStamp> now = queriedStamp(answers->front());
    // Some servers (impacket's) no longer describe a handle that several
    // reads went through: the file at its name tells the same, as one put
    // there in its place would have to match its length and both its times.
    if (!now)
        if (const std::optional<Smb2Look> there = lookAt(*m_connection, m_path, smb2::kFileOnly))
            now = there->stamp;
    return now == m_stamp && m_received == std::uint64_t(m_stamp.length);
}

FileTraits Smb2ReadableFile::traits()
{
    // SMB carries no POSIX bits or owners: the target gets its own folder's.
    FileTraits traits;
    traits.modified = timespecOf(m_stamp.modifiedNs);
    return traits;
}

void Smb2ReadableFile::closeHandle()
{
    for (; !m_inFlight.empty(); m_inFlight.pop_front())
        m_connection->collect(m_inFlight.front().ticket);
    if (m_open && !m_connection->broken())
        m_connection->exchange(Smb2Compound{closeRequest(m_file, false)});
    m_open = false;
}

} // namespace zolvarin
