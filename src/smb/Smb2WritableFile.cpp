#include "smb/Smb2WritableFile.h"

#include <algorithm>

namespace zolvarin {

namespace {

// Written ahead of the answers: enough to keep a fast link busy.
constexpr std::size_t kBytesInFlight = 16 * 1024 * 1024;

bool wrote(const Smb2Response &answer, std::size_t size)
{
    return answer.status == kStatusSuccess && WireReader(answer.body).u32(4) == size;
}

} // namespace

Smb2WritableFile::Smb2WritableFile(std::shared_ptr<Smb2Connection> connection, Smb2FileId file,
                                   std::string path)
    : m_connection(std::move(connection)), m_file(file), m_path(std::move(path))
{
}

Smb2WritableFile::~Smb2WritableFile()
{
    settle(0);
    closeHandle();
}

std::int64_t Smb2WritableFile::write(const char *data, std::size_t size)
{
    if (m_failed || !m_open)
        return -1;
    const std::size_t limit = m_connection->writeLimit();
    for (std::size_t at = 0; at < size;) {
        const std::size_t taken = std::min(size - at, limit - m_held.size());
        m_held.insert(m_held.end(), data + at, data + at + taken);
        at += taken;
        if (m_held.size() == limit && !(post() && settle(kBytesInFlight)))
            return -1;
    }
    return std::int64_t(size);
}

bool Smb2WritableFile::post()
{
    const std::optional<Smb2Connection::Ticket> ticket =
        m_connection->post({writeRequest(m_file, false, m_sent, m_held.data(), m_held.size())});
    if (!ticket) {
        m_failed = true;
        return false;
    }
    m_inFlight.push_back({*ticket, m_held.size()});
    m_bytesInFlight += m_held.size();
    m_sent += m_held.size();
    m_held.clear();
    return true;
}

bool Smb2WritableFile::settle(std::size_t bytes)
{
    while (m_bytesInFlight > bytes || (bytes == 0 && !m_inFlight.empty())) {
        const InFlight oldest = m_inFlight.front();
        m_inFlight.pop_front();
        m_bytesInFlight -= oldest.size;
        const std::optional<std::vector<Smb2Response>> answers = m_connection->collect(oldest.ticket);
        if (!answers || !wrote(answers->front(), oldest.size))
            m_failed = true;
    }
    return !m_failed;
}

bool Smb2WritableFile::close()
{
    // Every write is answered before the time is set, which a later write
    // would move again.
    if (m_failed || !m_open || !settle(0)) {
        closeHandle();
        return false;
    }
    // The last of the content, the kept time, the stamp the file is left
    // with and the close go together.
    Smb2Compound finish;
    const std::size_t last = m_held.size();
    if (last > 0)
        finish.push_back(writeRequest(m_file, false, m_sent, m_held.data(), last));
    if (m_modified)
        finish.push_back(setModifiedRequest(m_file, !finish.empty(), *m_modified));
    finish.push_back(stampRequest(m_file, !finish.empty()));
    finish.push_back(closeRequest(m_file, true));
    const std::optional<std::vector<Smb2Response>> answers = m_connection->exchange(finish);
    if (answers) {
        m_left = queriedStamp((*answers)[answers->size() - 2]);
        if (answers->back().status == kStatusSuccess)
            m_open = false;
    }
    m_sent += last;
    m_held.clear();
    // A server that keeps no times still gets the file, as before.
    const bool written = answers && (last == 0 || wrote(answers->front(), last));
    return closeHandle() && written && m_left;
}

bool Smb2WritableFile::isStillAt(const std::string &)
{
    // While the handle is open the file is the one it writes; once the
    // connection is gone, nothing tells.
    if (m_open)
        return !m_connection->broken();
    const std::optional<Smb2Look> there = lookAt(*m_connection, m_path, smb2::kFileOnly);
    return there && there->stamp && m_left && there->stamp->length == std::int64_t(m_sent)
           && there->stamp->holdsTheSameAs(*m_left);
}

bool Smb2WritableFile::closeHandle()
{
    if (m_open && !m_connection->broken())
        if (const std::optional<std::vector<Smb2Response>> answers =
                m_connection->exchange(Smb2Compound{closeRequest(m_file, false)}))
            m_open = answers->front().status != kStatusSuccess;
    return !m_open;
}

} // namespace zolvarin
