#include "smb/Smb2WritableFile.h"

#include <algorithm>

namespace zolvarin {

namespace {

// Held until this much is there, then sent as requests in flight together.
constexpr std::size_t kHeldBytes = 4 * 1024 * 1024;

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
    closeHandle();
}

std::int64_t Smb2WritableFile::write(const char *data, std::size_t size)
{
    if (m_failed || !m_open)
        return -1;
    m_held.insert(m_held.end(), data, data + size);
    if (m_held.size() >= kHeldBytes && !sendHeld(false))
        return -1;
    return std::int64_t(size);
}

bool Smb2WritableFile::sendHeld(bool keepLast)
{
    const std::size_t limit = m_connection->writeLimit();
    std::size_t sendable = m_held.size();
    if (keepLast)
        sendable = sendable > limit ? (sendable - 1) / limit * limit : 0;
    std::vector<Smb2Compound> writes;
    for (std::size_t at = 0; at < sendable; at += limit)
        writes.push_back({writeRequest(m_file, false, m_sent + at, m_held.data() + at,
                                       std::min(limit, sendable - at))});
    if (!writes.empty()) {
        const std::optional<std::vector<Smb2Response>> answers = m_connection->exchange(writes);
        for (std::size_t index = 0; !m_failed && index < writes.size(); ++index)
            m_failed = !answers || !wrote((*answers)[index], writes[index].front().payload);
    }
    if (m_failed)
        return false;
    m_sent += sendable;
    m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(sendable));
    return true;
}

bool Smb2WritableFile::close()
{
    if (m_failed || !m_open || !sendHeld(true)) {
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
