#include "smb/Smb2ReadableFile.h"

#include <algorithm>
#include <cstring>

namespace zolvarin {

namespace {

// Asked for in requests in flight together, as libsmbclient's reads are.
constexpr std::size_t kFetchBytes = 4 * 1024 * 1024;

} // namespace

Smb2ReadableFile::Smb2ReadableFile(std::shared_ptr<Smb2Connection> connection, Smb2FileId file,
                                   FileStamp stamp, Bytes firstData, std::string path)
    : m_connection(std::move(connection)), m_file(file), m_stamp(stamp), m_path(std::move(path)),
      m_data(std::move(firstData)), m_offset(m_data.size()),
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
    if (m_next == m_data.size() && !m_atEnd && !fetch())
        return -1;
    const std::size_t delivered = std::min(size, m_data.size() - m_next);
    std::memcpy(buffer, m_data.data() + m_next, delivered);
    m_next += delivered;
    return std::int64_t(delivered);
}

bool Smb2ReadableFile::fetch()
{
    const std::size_t limit = m_connection->readLimit();
    std::vector<Smb2Compound> reads;
    for (std::size_t at = 0; at < kFetchBytes; at += limit)
        reads.push_back({readRequest(m_file, false, m_offset + at, limit)});
    const std::optional<std::vector<Smb2Response>> answers = m_connection->exchange(reads);
    if (!answers)
        return false;
    m_data.clear();
    m_next = 0;
    // A short read is the file's end; what was asked beyond it says so too.
    for (const Smb2Response &answer : *answers) {
        const std::optional<Bytes> data = readData(answer);
        if (!data)
            return false;
        m_data.insert(m_data.end(), data->begin(), data->end());
        if (data->size() < limit) {
            m_atEnd = true;
            break;
        }
    }
    m_offset += m_data.size();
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
    return now == m_stamp && m_offset == std::uint64_t(m_stamp.length);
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
    if (m_open && !m_connection->broken())
        m_connection->exchange(Smb2Compound{closeRequest(m_file, false)});
    m_open = false;
}

} // namespace zolvarin
