#include "smb/ShareCopyWorker.h"

#include "platform/DriveTable.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "platform/PathParts.h"
#include "platform/SystemClock.h"
#include "platform/WriterProof.h"
#include "smb/ShareCopyProtocol.h"
#include "smb/SmbShareConnector.h"
#include "transfer/FileCopy.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <map>
#include <poll.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin {
namespace {

// The sweep asked for the copy under way to end, or is gone.
class CopyCancelled : public std::exception
{};

// The sweep's end of the socket, with the messages that came while an
// answer was awaited.
class SweepLink
{
public:
    explicit SweepLink(int socket) : m_socket(socket) {}

    // The next message to act on; nothing once the sweep is gone.
    std::optional<WorkerMessage> next()
    {
        m_cancelled = false;
        for (;;) {
            std::optional<WorkerMessage> message;
            if (!m_waiting.empty()) {
                message = std::move(m_waiting.front());
                m_waiting.pop_front();
            } else
                message = receiveMessage(m_socket);
            // A cancel that comes between copies is for no copy.
            if (!message || message->call != WorkerCall::Cancel)
                return message;
        }
    }

    // The sweep may be sending too (a group's renames are all asked at
    // once): while there is no room for ours, its messages are taken in, so
    // that neither side waits for the other for good.
    void send(WorkerCall call, std::vector<std::string> fields, int descriptor = -1)
    {
        const WorkerMessage message{call, std::move(fields), descriptor};
        for (;;) {
            const Sent sent = sendMessageIfRoom(m_socket, message);
            if (sent != Sent::Full)
                return;
            pollfd ready{m_socket, POLLIN | POLLOUT, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR)
                return;
            bool gone = false;
            if (ready.revents & POLLIN)
                if (std::optional<WorkerMessage> received = receiveWaitingMessage(m_socket, gone))
                    keep(std::move(*received));
            if (gone)
                return;
        }
    }

    // The answer `call`; other messages wait their turn.
    WorkerMessage await(WorkerCall call, WorkerCall orCall)
    {
        if (m_cancelled)
            throw CopyCancelled();
        for (;;) {
            std::optional<WorkerMessage> message = receiveMessage(m_socket);
            if (!message || message->call == WorkerCall::Cancel)
                throw CopyCancelled();
            if (message->call == call || message->call == orCall)
                return std::move(*message);
            m_waiting.push_back(std::move(*message));
        }
    }

    // Between blocks: a cancel ends the copy; looked for every few
    // milliseconds, not at every block.
    void checkCancel()
    {
        if (m_cancelled)
            throw CopyCancelled();
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastCheck < std::chrono::milliseconds(5))
            return;
        m_lastCheck = now;
        bool gone = false;
        while (std::optional<WorkerMessage> message = receiveWaitingMessage(m_socket, gone)) {
            if (message->call == WorkerCall::Cancel)
                throw CopyCancelled();
            m_waiting.push_back(std::move(*message));
        }
        if (gone)
            throw CopyCancelled();
    }

private:
    // A message taken in while sending: a cancel is for the copy under way.
    void keep(WorkerMessage message)
    {
        if (message.call == WorkerCall::Cancel)
            m_cancelled = true;
        else
            m_waiting.push_back(std::move(message));
    }

    int m_socket;
    bool m_cancelled = false;
    std::deque<WorkerMessage> m_waiting;
    std::chrono::steady_clock::time_point m_lastCheck{};
};

// The settle rule as the sweep judges it: its looks span its sweeps, and a
// worker lives for one.
class SweepLooks : public SettleLooks
{
public:
    explicit SweepLooks(SweepLink &link) : m_link(link) {}

    bool hasSettled(const std::string &key, const FileStamp &stamp) override
    {
        std::vector<std::string> fields{key};
        appendStamp(fields, stamp);
        m_link.send(WorkerCall::Look, std::move(fields));
        return m_link.await(WorkerCall::Settled, WorkerCall::Settled).number(0) == 1;
    }

private:
    SweepLink &m_link;
};

// A local source that the sweep opened, proved and handed over: read here,
// judged there.
class HandedSource : public ReadableFile
{
public:
    HandedSource(int fd, std::optional<timespec> modified) : m_fd(fd)
    {
        struct stat info
        {};
        if (fstat(fd, &info) == 0)
            m_stamp = stampOf(info);
        m_traits.modified = modified;
    }

    std::int64_t length() override { return m_stamp.length; }
    std::int64_t read(char *buffer, std::size_t size) override
    {
        ssize_t got;
        do
            got = ::read(m_fd.get(), buffer, size);
        while (got < 0 && errno == EINTR);
        return got;
    }
    const FileStamp &stampAtOpen() const override { return m_stamp; }
    bool unchangedSinceOpen() override { return true; }
    FileTraits traits() override { return m_traits; }

private:
    FileDescriptor m_fd;
    FileStamp m_stamp;
    FileTraits m_traits;
};

// The window's parts as a worker has them: the progress goes to the sweep,
// and a dispatch point is where a cancel is looked for.
class WorkerPorts : public StatusLine, public EventPump, public Options
{
public:
    explicit WorkerPorts(SweepLink &link) : m_link(link) {}

    void startCopy(std::string id)
    {
        m_id = std::move(id);
        m_shown.clear();
    }

    void setInfoProcess(const std::string &text) override
    {
        if (text == m_shown)
            return;
        m_shown = text;
        m_link.send(WorkerCall::Progress, {m_id, text});
    }
    void setTime(const std::string &) override {}
    void processEvents() override { m_link.checkCancel(); }
    bool isOn(Option) const override { return false; }
    std::string logFileName() const override { return {}; }

private:
    SweepLink &m_link;
    std::string m_id;
    std::string m_shown;
};

class Worker
{
public:
    explicit Worker(int socket) : m_link(socket) {}

    int serve()
    {
        if (const int code = connectShares())
            return code;
        m_link.send(WorkerCall::Ready, {});
        while (std::optional<WorkerMessage> message = m_link.next()) {
            if (message->call == WorkerCall::Copy)
                copy(*message);
            else if (message->call == WorkerCall::Rename)
                rename(message->text(0));
            else if (message->call == WorkerCall::Drop)
                m_copies.erase(message->text(0));
            else if (message->call == WorkerCall::DeleteSource)
                m_link.send(WorkerCall::SourceDeleted,
                            {message->text(0),
                             m_files.deleteSource(message->text(1), stampAt(*message, 2)) ? "1" : "0"});
            else if (message->descriptor >= 0)
                close(message->descriptor);
        }
        return 0;
    }

private:
    int connectShares()
    {
        std::optional<WorkerMessage> shares = m_link.next();
        if (!shares || shares->call != WorkerCall::Shares)
            return EINVAL;
        int code = 0;
        for (std::size_t at = 0; code == 0 && at + 2 < shares->fields.size(); at += 3) {
            ShareConnection connection = m_connector.connect(shares->text(at + 1), shares->text(at + 2));
            code = connection.code;
            if (connection.share)
                m_drives.bind(shares->text(at).front(), std::move(connection.share));
        }
        for (std::string &field : shares->fields)
            explicit_bzero(field.data(), field.size());
        return code;
    }

    void copy(const WorkerMessage &order)
    {
        const std::string &id = order.text(0);
        const std::string &sourcePath = order.text(1);
        const std::string &targetPath = order.text(2);
        const ExistingTarget existing =
            order.text(3) == "K" ? ExistingTarget::Keep : ExistingTarget::Replace;
        m_ports.startCopy(id);
        PassedOverFiles passedOver;
        const TransferContext context{m_files, m_clock,     m_ports,   m_ports,
                                      m_ports, m_leftovers, passedOver};
        ProgressText progress(shownName(fileNamePart(sourcePath)));

        std::unique_ptr<ReadableFile> source;
        FileStamp stamp;
        std::optional<timespec> modified;
        try {
            int error = 0;
            if (order.descriptor >= 0)
                source = std::make_unique<HandedSource>(order.descriptor, timeAt(order, 4));
            else
                source = m_files.openSource(sourcePath, error);
            if (!source) {
                ended(id, WorkerOutcome::Failed, 0, stamp, modified);
                return;
            }
            stamp = source->stampAtOpen();
            modified = source->traits().modified;
            if (targetPath.empty())
                copyToHandedTarget(id, context, *source, progress);
            else
                copyToShare(id, context, *source, progress, targetPath, existing);
        } catch (const IoError &failure) {
            ended(id, WorkerOutcome::Error, failure.code(), stamp, modified);
        } catch (const CopyCancelled &) {
            ended(id, WorkerOutcome::Failed, 0, stamp, modified);
        }
    }

    // Into a local file that the sweep creates once the source is open.
    void copyToHandedTarget(const std::string &id, const TransferContext &context, ReadableFile &source,
                            ProgressText &progress)
    {
        const std::optional<timespec> modified = source.traits().modified;
        std::vector<std::string> fields{id};
        appendTime(fields, modified);
        m_link.send(WorkerCall::Opened, std::move(fields));
        const WorkerMessage answer = m_link.await(WorkerCall::Target, WorkerCall::Abandon);
        if (answer.call == WorkerCall::Abandon)
            return;
        const FileDescriptor target(answer.descriptor);
        const Blocks copied =
            passBlocks(context, source, progress, [&](const char *data, std::size_t size) {
                return writeWhole(target.get(), {data, size}) == 0 ? std::int64_t(size) : -1;
            });
        ended(id,
              copied == Blocks::Passed          ? WorkerOutcome::Copied
              : copied == Blocks::SourceChanged ? WorkerOutcome::SourceChanged
                                                : WorkerOutcome::Failed,
              0, source.stampAtOpen(), modified);
    }

    // Into a temporary file on a share, kept here until renamed or dropped.
    void copyToShare(const std::string &id, const TransferContext &context, ReadableFile &source,
                     ProgressText &progress, const std::string &targetPath, ExistingTarget existing)
    {
        std::unique_ptr<TemporaryTarget> copy =
            copyOpenedToTemporary(context, source, progress, targetPath, existing);
        const std::vector<PassedOver> notes = context.passedOver.take();
        const WorkerOutcome outcome = copy            ? WorkerOutcome::Copied
                                      : notes.empty() ? WorkerOutcome::Failed
                                      : notes.front().reason == PassOverReason::NameNotHeld
                                          ? WorkerOutcome::NameNotHeld
                                          : WorkerOutcome::SourceChanged;
        if (copy)
            m_copies[id] = std::move(copy);
        ended(id, outcome, 0, source.stampAtOpen(), source.traits().modified);
    }

    void ended(const std::string &id, WorkerOutcome outcome, int code, const FileStamp &stamp,
               const std::optional<timespec> &modified)
    {
        std::vector<std::string> fields{id, std::string(1, char(outcome)), std::to_string(code)};
        appendStamp(fields, stamp);
        appendTime(fields, modified);
        m_link.send(WorkerCall::Ended, std::move(fields));
    }

    void rename(const std::string &id)
    {
        const auto found = m_copies.find(id);
        const bool renamed = found != m_copies.end() && found->second->rename();
        if (found != m_copies.end())
            m_copies.erase(found);
        m_link.send(WorkerCall::Renamed, {id, renamed ? "1" : "0"});
    }

    SweepLink m_link;
    WorkerPorts m_ports{m_link};
    std::shared_ptr<SweepLooks> m_looks = std::make_shared<SweepLooks>(m_link);
    SmbShareConnector m_connector{SmbShareConnector::DefaultTimeout, &SmbSession::open, m_looks,
                                  SmbShareConnector::Copies::Compound};
    DriveTable m_drives;
    // Local paths never come here: local files are handed over open.
    LocalFileSystem m_local;
    FileSystemRouter m_files{m_drives, m_local};
    SystemClock m_clock;
    LeftoverTemporaries m_leftovers;
    // Copied and waiting for their renames; deleted when dropped or left.
    std::map<std::string, std::unique_ptr<TemporaryTarget>> m_copies;
};

} // namespace

int ServeShareCopies(int link)
{
    // Ends with the sweep it copies for, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    return Worker(link).serve();
}

} // namespace zolvarin
