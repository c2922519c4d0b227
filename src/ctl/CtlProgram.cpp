#include "ctl/CtlProgram.h"

#include "ctl/ChannelListing.h"
#include "ctl/FolderScanner.h"
#include "ctl/PasswordInput.h"
#include "platform/Encoding.h"

#include <csignal>
#include <cstdio>

namespace zolvarin {
namespace {

constexpr const char *kScanLockFileName = "Zolvarin.lock";

bool isSharePath(const std::optional<QString> &path)
{
    return path && path->trimmed().startsWith(QStringLiteral("\\\\"));
}

// The password of one side: the next line of standard input when the
// command says so; asked for on a terminal when the side becomes a share.
bool readSide(bool onInput, const std::optional<QString> &path, const QString &side,
              std::optional<QString> &password)
{
    if (onInput) {
        password = ReadPasswordLine();
        if (!password)
            ReportError(QStringLiteral(u"на стандартном вводе нет строки с паролем \"%1\"").arg(side));
        return password.has_value();
    }
    if (isSharePath(path) && InputIsTerminal())
        password = AskPassword(QStringLiteral(u"Пароль доступа к %1 (%2): ").arg(path->trimmed(), side));
    return true;
}

} // namespace

void ReportError(const QString &text)
{
    std::fprintf(stderr, "zolvarinctl: %s\n", text.toUtf8().constData());
}

CtlProgram::CtlProgram(const CtlCommandLine &line, std::string appDir)
    : m_line(line), m_folder(std::move(appDir), m_channels, m_settings)
{
}

int CtlProgram::run()
{
    try {
        const QString &command = m_line.command;
        if (command == QLatin1String("list"))
            return list();
        if (command == QLatin1String("add"))
            return change([this](PlainChannelList &list) {
                ChannelChanges changes = m_line.changes;
                changes.name = m_line.name;
                if (!readPasswords(changes))
                    return QStringLiteral(u"пароль не прочитан");
                return AddChannel(list, changes);
            });
        if (command == QLatin1String("edit"))
            return change([this](PlainChannelList &list) {
                const FoundChannel found = FindChannel(list, m_line.name);
                if (!found.refusal.isEmpty())
                    return found.refusal;
                ChannelChanges changes = m_line.changes;
                if (!readPasswords(changes))
                    return QStringLiteral(u"пароль не прочитан");
                return EditChannel(list, found.index, changes);
            });
        if (command == QLatin1String("remove"))
            return changeNamed([](PlainChannelList &list, int index) { RemoveChannel(list, index); });
        if (command == QLatin1String("enable") || command == QLatin1String("disable")) {
            const bool enabled = command == QLatin1String("enable");
            return changeNamed(
                [enabled](PlainChannelList &list, int index) { list.setChecked(index, enabled); });
        }
    } catch (const std::exception &error) {
        ReportError(fromCp1251(error.what()));
        return 1;
    }
    ReportError(QStringLiteral(u"неизвестная команда: %1").arg(m_line.command));
    return BadRequestStatus;
}

int CtlProgram::list()
{
    m_folder.loadChannelList();
    const QByteArray text = ChannelListing(m_channels, m_line.json);
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    return 0;
}

int CtlProgram::change(const std::function<QString(PlainChannelList &)> &make)
{
    m_folder.loadChannelList();
    const QString refusal = make(m_channels);
    if (!refusal.isEmpty()) {
        ReportError(refusal);
        return BadRequestStatus;
    }
    m_folder.saveChannelList();
    tellScanner();
    return 0;
}

int CtlProgram::changeNamed(const std::function<void(PlainChannelList &, int)> &make)
{
    return change([&](PlainChannelList &list) {
        const FoundChannel found = FindChannel(list, m_line.name);
        if (found.refusal.isEmpty())
            make(list, found.index);
        return found.refusal;
    });
}

bool CtlProgram::readPasswords(ChannelChanges &changes) const
{
    return readSide(m_line.fromPasswordOnInput, changes.fromAddr, QStringLiteral(u"откуда"),
                    changes.fromPsw)
           && readSide(m_line.toPasswordOnInput, changes.toAddr, QStringLiteral(u"куда"), changes.toPsw);
}

// A service reads the files again before its next cycle, as after a reload;
// the window takes the change in at its next catch-up on its own.
void CtlProgram::tellScanner() const
{
    const std::optional<FolderScanner> scanner = ScannerOf(m_folder.appDir() + kScanLockFileName);
    if (scanner && scanner->program == "service")
        ::kill(scanner->pid, SIGHUP);
}

} // namespace zolvarin
