/*
 * Carries out a command line that is already parsed: run() compares the command's name and hands
 * over to one private method, or to OneRun for a channel run, and returns the exit status. The
 * commands share m_channels and m_settings, which m_folder fills, so each one loads what it needs
 * before reading them. Those that alter the list go through change(), which loads, edits in
 * memory, saves, and then signals a scanning service. A refusal is a text: empty means go on,
 * anything else is printed and gives status 2.
 */
#include "ctl/CtlProgram.h"

#include "ctl/ChannelListing.h"
#include "ctl/ConsoleAccessCheck.h"
#include "ctl/FolderScanner.h"
#include "ctl/LogTail.h"
#include "ctl/OneRun.h"
#include "ctl/PasswordInput.h"
#include "ctl/StatusReport.h"
#include "log/LogFileName.h"
#include "model/ChannelDef.h"
#include "model/TextRules.h"
#include "platform/Encoding.h"
#include "settings/ScanStatusFile.h"

#include <csignal>
#include <cstdio>

namespace zolvarin {
namespace {

// The password of one side: the next line of standard input when the
// command says so; asked for on a terminal when the side becomes a share.
// The refusal when a line asked for is not there.
QString readSide(bool onInput, const std::optional<QString> &path, const QString &side,
                 std::optional<QString> &password)
{
    // The switch wins over the prompt and does not look at the path, so a line is consumed even
    // when the side is no share. A blank line counts as an empty password; only the end of input
    // is refused.
    if (onInput) {
        password = ReadPasswordLine();
        return password ? QString()
                        : QStringLiteral(u"на стандартном вводе нет строки с паролем \"%1\"").arg(side);
    }
    // Without a path in the changes nothing is asked. A prompt that fails leaves the password
    // unset and is not a refusal, unlike a missing input line.
    if (path && IsShareFolder(path->trimmed().toStdString()) && InputIsTerminal())
        password = AskPassword(QStringLiteral(u"Пароль доступа к %1 (%2): ").arg(path->trimmed(), side));
    return {};
}

void writeOut(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
}

} // namespace

void ReportError(const QString &text)
{
    std::fprintf(stderr, "zolvarinctl: %s\n", text.toUtf8().constData());
}

// `line` is kept by reference, so the caller's object must outlive this one. m_folder is given the
// list and the settings here, but nothing is loaded until a command does it.
CtlProgram::CtlProgram(const CtlCommandLine &line, std::string appDir)
    : m_line(line), m_folder(std::move(appDir), m_channels, m_settings)
{
}

int CtlProgram::run()
{
    // Failures thrown while loading, running or saving end here as status 1, apart from status 2
    // for a bad request. The exception's text is taken as Windows-1251 and converted for
    // ReportError.
    try {
        const QString &command = m_line.command;
        if (command == QLatin1String("list"))
            return list();
        if (command == QLatin1String("run"))
            return OneRun(m_folder.appDir()).run(m_line.name);
        if (command == QLatin1String("check"))
            return check();
        if (command == QLatin1String("status"))
            return status();
        if (command == QLatin1String("log"))
            return log();
        if (command == QLatin1String("add"))
            return change([this](PlainChannelList &list) {
                // A copy, because m_line is const and the passwords have yet to be filled in. The
                // name comes from the command's NAME argument, whatever the options hold.
                ChannelChanges changes = m_line.changes;
                changes.name = m_line.name;
                const QString unread = readPasswords(changes);
                return unread.isEmpty() ? AddChannel(list, changes) : unread;
            });
        if (command == QLatin1String("edit"))
            return change([this](PlainChannelList &list) {
                // The name is looked up before the passwords are read, so an unknown channel is
                // refused without a prompt and without consuming input.
                const FoundChannel found = FindChannel(list, m_line.name);
                if (!found.refusal.isEmpty())
                    return found.refusal;
                ChannelChanges changes = m_line.changes;
                const QString unread = readPasswords(changes);
                return unread.isEmpty() ? EditChannel(list, found.index, changes) : unread;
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
    // Reached only when no comparison above matched, since each branch returns.
    ReportError(QStringLiteral(u"неизвестная команда: %1").arg(m_line.command));
    return BadRequestStatus;
}

int CtlProgram::list()
{
    m_folder.loadChannelList();
    writeOut(ChannelListing(m_channels, m_line.json));
    return 0;
}

int CtlProgram::check()
{
    m_folder.loadChannelList();
    const FoundChannel found = FindChannel(m_channels, m_line.name);
    if (!found.refusal.isEmpty()) {
        ReportError(found.refusal);
        return BadRequestStatus;
    }
    // Works on a trimmed copy; the list keeps its definition as stored and nothing is saved. A
    // failed access check gives 1, an unknown name 2.
    std::string definition = m_channels.definition(found.index);
    CutSpaces(definition);
    return CheckAccessOnConsole(m_channels.name(found.index), definition) ? 0 : 1;
}

int CtlProgram::status()
{
    m_folder.loadChannelList();
    writeOut(StatusReport(ScannerOf(m_folder.scanLockFile()), ScanStatusFile::read(m_folder.appDir()),
                          m_channels, m_line.json));
    return 0;
}

int CtlProgram::log()
{
    // Settings come first because the log's name is taken from them; the channel list is not
    // needed here.
    m_folder.loadSettings();
    const std::string path = LogFileName(m_settings.logName(), m_folder.appDir());
    if (ShowLogTail(path, m_line.lines, m_line.follow))
        return 0;
    ReportError(QStringLiteral(u"протокол %1 не прочитан").arg(fromCp1251(path)));
    return 1;
}

// `make` edits m_channels in memory and must return a text when it declines. In that case the save
// is skipped, so the files keep their contents.
int CtlProgram::change(const std::function<QString(PlainChannelList &)> &make)
{
    m_folder.loadChannelList();
    const QString refusal = make(m_channels);
    if (!refusal.isEmpty()) {
        ReportError(refusal);
        return BadRequestStatus;
    }
    m_folder.saveChannelList();
    // Only after the save: a service signalled earlier could read the old files again.
    tellScanner();
    return 0;
}

// Wraps an edit that needs an existing channel: the name becomes an index in the list just loaded,
// and `make` runs only if it was found. The index holds for this list only, so it must not be kept
// past the call.
int CtlProgram::changeNamed(const std::function<void(PlainChannelList &, int)> &make)
{
    return change([&](PlainChannelList &list) {
        const FoundChannel found = FindChannel(list, m_line.name);
        if (found.refusal.isEmpty())
            make(list, found.index);
        return found.refusal;
    });
}

// The order is fixed: the source side takes the first input line, the destination the second. With
// both switches and the input "a", "b", fromPsw is "a" and toPsw is "b". If the first line is
// missing, the second side is not tried.
QString CtlProgram::readPasswords(ChannelChanges &changes) const
{
    const QString unread = readSide(m_line.fromPasswordOnInput, changes.fromAddr,
                                    QStringLiteral(u"откуда"), changes.fromPsw);
    return unread.isEmpty() ? readSide(m_line.toPasswordOnInput, changes.toAddr, QStringLiteral(u"куда"),
                                       changes.toPsw)
                            : unread;
}

// A service reads the files again before its next cycle, as after a reload;
// the window takes the change in at its next catch-up on its own.
void CtlProgram::tellScanner() const
{
    // Looked up anew after the save. The program is compared before signalling because SIGHUP by
    // default ends a process that does not handle it.
    const std::optional<FolderScanner> scanner = ScannerOf(m_folder.scanLockFile());
    if (scanner && scanner->program == "service")
        ::kill(scanner->pid, SIGHUP);
}

} // namespace zolvarin
