/*
 * Watches each share through a process of its own. watch() starts the program, writes the folder
 * and password to its standard input and returns a Watch that owns the process. Names come back on
 * standard output in UTF-8, each ended by a zero byte, and are passed on in Windows-1251. When the
 * process ends, its exit status supplies the reason given to watchLost.
 */
#include "watch/ShareWatchProcesses.h"

#include "platform/Encoding.h"
#include "smb/ShareFolderNotice.h"
#include "watch/WatchFailure.h"

#include <QProcess>

#include <cerrno>
#include <string.h>
#include <vector>

namespace zolvarin {

class ShareWatchProcesses::Watch : public FolderWatch
{
public:
    explicit Watch(FolderChanges &changes) : m_changes(changes)
    {
        // Its own messages would reach no reader that expects them.
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }

    ~Watch() override
    {
        // Disconnected first, so that the kill below is not reported to the listener as a lost
        // watch.
        m_process.disconnect();
        m_process.kill();
        m_process.waitForFinished();
    }

    // False when the process cannot be started.
    bool start(const QString &program, const std::string &folder, const std::string &password)
    {
        m_process.start(program, {QString::fromLatin1(kShareWatchArgument)});
        if (!m_process.waitForStarted())
            return false;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readNames(); });
        QObject::connect(&m_process, &QProcess::finished,
                         [this](int status, QProcess::ExitStatus how) { ended(status, how); });
        // Each part ends in a zero byte, so an empty password still arrives as a part of its own.
        std::string request = folder + '\0' + password + '\0';
        m_process.write(request.data(), qint64(request.size()));
        explicit_bzero(request.data(), request.size());
        // QProcess closes the channel once the pending data is written, so the program reads both
        // parts and then the end of input.
        m_process.closeWriteChannel();
        return true;
    }

private:
    void readNames()
    {
        // Output arrives in pieces of any size: from "a\0b\0c" the names a and b are taken, and c
        // stays in m_pending until its zero byte comes.
        m_pending += m_process.readAllStandardOutput().toStdString();
        std::vector<std::string> names;
        std::size_t start = 0;
        for (std::size_t end; (end = m_pending.find('\0', start)) != std::string::npos; start = end + 1)
            // A name Windows-1251 cannot hold is no name a channel's mask takes.
            if (std::optional<std::string> name =
                    utf8ToCp1251(std::string_view(m_pending).substr(start, end - start)))
                names.push_back(std::move(*name));
        m_pending.erase(0, start);
        if (!names.empty())
            m_changes.filesArrived(names);
    }

    // Names still unread are delivered before the loss. A positive status from a normal exit is
    // read as an errno value; a crash or status 0 becomes EIO.
    void ended(int status, QProcess::ExitStatus how)
    {
        readNames();
        m_changes.watchLost(WatchFailureText(how == QProcess::NormalExit && status > 0 ? status : EIO));
    }

    FolderChanges &m_changes;
    QProcess m_process;
    std::string m_pending;
};

ShareWatchProcesses::ShareWatchProcesses(QString program) : m_program(std::move(program))
{
}

WatchStart ShareWatchProcesses::watch(const std::string &folder, const std::string &password,
                                      FolderChanges &changes)
{
    if (m_program.isEmpty())
        return {nullptr, cp1251Text(u"общие папки не отслеживаются")};
    auto watch = std::make_unique<Watch>(changes);
    if (!watch->start(m_program, folder, password))
        return {nullptr, cp1251Text(u"не запускается процесс наблюдения")};
    return {std::move(watch), {}};
}

} // namespace zolvarin
