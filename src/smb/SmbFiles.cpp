#include "smb/SmbFiles.h"

#include "platform/WriterProof.h"

#include <libsmbclient.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace zolvarin {

namespace {

// Large enough that libsmbclient keeps several requests in flight per refill.
constexpr std::size_t TransferBufferSize = 4 * 1024 * 1024;

// A small file needs no more than its own size: the buffer is filled with
// zeros when it is made, which a folder of small files would pay for each time.
std::size_t readAheadSize(std::int64_t length)
{
    if (length <= 0 || std::uint64_t(length) >= TransferBufferSize)
        return TransferBufferSize;
    return std::size_t(length);
}

} // namespace

SmbReadableFile::SmbReadableFile(std::shared_ptr<SmbSession> session, SMBCFILE *file, std::string url,
                                 const struct stat &info, FileTraits traits)
    : m_session(std::move(session)), m_file(file), m_url(std::move(url)), m_stamp(stampOf(info)),
      m_traits(traits),
      m_buffer(readAheadSize(m_stamp.length))
{
}

bool SmbReadableFile::unchangedSinceOpen()
{
    SMBCCTX *context = m_session->context();
    struct stat info
    {};
    // Some servers (impacket's among them) refuse to describe a handle once
    // a read of several requests has gone through it. The file at its name
    // tells the same: one put there in its place would have to match its
    // length and both its times.
    return (smbc_getFunctionFstat(context)(context, m_file, &info) == 0
            || smbc_getFunctionStat(context)(context, m_url.c_str(), &info) == 0)
           && stampOf(info) == m_stamp;
}

SmbReadableFile::~SmbReadableFile()
{
    smbc_getFunctionClose(m_session->context())(m_session->context(), m_file);
}

std::int64_t SmbReadableFile::read(char *buffer, std::size_t size)
{
    if (m_begin == m_end) {
        const ssize_t received = smbc_getFunctionRead(m_session->context())(
            m_session->context(), m_file, m_buffer.data(), m_buffer.size());
        if (received < 0)
            return -1;
        m_begin = 0;
        m_end = std::size_t(received);
    }
    const std::size_t delivered = std::min(size, m_end - m_begin);
    std::memcpy(buffer, m_buffer.data() + m_begin, delivered);
    m_begin += delivered;
    return std::int64_t(delivered);
}

SmbWritableFile::SmbWritableFile(std::shared_ptr<SmbSession> session, SMBCFILE *file, std::string url)
    : m_session(std::move(session)), m_file(file), m_url(std::move(url))
{
    m_buffer.reserve(TransferBufferSize);
}

SmbWritableFile::~SmbWritableFile()
{
    closeHandle();
}

std::int64_t SmbWritableFile::write(const char *data, std::size_t size)
{
    if (m_failed || !m_file)
        return -1;
    if (m_buffer.size() + size > TransferBufferSize && !flush())
        return -1;
    m_buffer.insert(m_buffer.end(), data, data + size);
    if (m_buffer.size() >= TransferBufferSize && !flush())
        return -1;
    m_length += std::int64_t(size);
    return std::int64_t(size);
}

bool SmbWritableFile::flush()
{
    SMBCCTX *context = m_session->context();
    std::size_t written = 0;
    while (written < m_buffer.size()) {
        const ssize_t result = smbc_getFunctionWrite(context)(context, m_file, m_buffer.data() + written,
                                                              m_buffer.size() - written);
        if (result <= 0) {
            m_failed = true;
            return false;
        }
        written += std::size_t(result);
    }
    m_buffer.clear();
    return true;
}

bool SmbWritableFile::closeHandle()
{
    if (!m_file)
        return false;
    SMBCFILE *file = std::exchange(m_file, nullptr);
    return smbc_getFunctionClose(m_session->context())(m_session->context(), file) == 0;
}

bool SmbWritableFile::close()
{
    const bool flushed = !m_failed && m_file && flush();
    const bool closed = closeHandle();
    if (!flushed || !closed)
        return false;
    SMBCCTX *context = m_session->context();
    if (m_modified) {
        // Microseconds: as fine as the call takes them; SMB keeps 100 ns.
        timeval times[2] = {{m_modified->tv_sec, m_modified->tv_nsec / 1000},
                            {m_modified->tv_sec, m_modified->tv_nsec / 1000}};
        smbc_getFunctionUtimes(context)(context, m_url.c_str(), times);
    }
    struct stat info
    {};
    if (smbc_getFunctionStat(context)(context, m_url.c_str(), &info) == 0)
        m_left = stampOf(info);
    return true;
}

bool SmbWritableFile::isStillAt(const std::string &)
{
    // While the handle is open the file is the one it writes.
    if (m_file)
        return true;
    SMBCCTX *context = m_session->context();
    struct stat info
    {};
    if (smbc_getFunctionStat(context)(context, m_url.c_str(), &info) != 0 || !S_ISREG(info.st_mode)
        || std::int64_t(info.st_size) != m_length)
        return false;
    return !m_left || stampOf(info).holdsTheSameAs(*m_left);
}

} // namespace zolvarin
