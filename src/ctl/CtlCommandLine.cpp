/*
 * Turns the arguments of zolvarinctl into a CtlCommandLine and carries nothing out itself. Qt's
 * parser splits the line, help and version are answered, then the command is looked up in
 * commands(), which says whether a channel name follows and which options fit. Only after that are
 * the values read into the line and its ChannelChanges. The first thing that does not fit ends the
 * reading with an Unreadable result that holds the message.
 */
#include "ctl/CtlCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <map>
#include <set>

namespace zolvarin {
namespace {

// The system service's folder.
constexpr const char16_t *kSystemFolder = u"/var/lib/zolvarin";

// This text is not built from commands(): a new command or option has to be entered here, in that
// table and in the parser's option list.
const QString kUsage = QStringLiteral(
    u"Usage: zolvarinctl [--dir ПАПКА | --system] КОМАНДА [КАНАЛ] [параметры]\n"
    u"\n"
    u"Каналы и состояние Zolvarin без окна.\n"
    u"\n"
    u"Команды:\n"
    u"  list [--json]                      каналы по порядку\n"
    u"  add КАНАЛ --from ПУТЬ --to ПУТЬ [--mask МАСКА] [--mode copy|move|view]\n"
    u"      [--overwrite] [--disabled] [--from-password-stdin] [--to-password-stdin]\n"
    u"                                     новый канал в конце списка\n"
    u"  edit КАНАЛ [--name ИМЯ] [параметры add] [--no-overwrite] [--enabled]\n"
    u"                                     меняет только то, что задано\n"
    u"  remove КАНАЛ | enable КАНАЛ | disable КАНАЛ\n"
    u"  run КАНАЛ                          выполняет канал один раз сейчас\n"
    u"  check КАНАЛ                        проверяет доступ к сетевым папкам канала\n"
    u"  status [--json]                    кто сканирует, следующий цикл, итоги каналов\n"
    u"  log [-n N] [--follow]              последние строки протокола\n"
    u"\n"
    u"Пароли читаются со стандартного ввода (по строке: сначала \"откуда\", затем \"куда\")\n"
    u"или запрашиваются на терминале без отображения; в параметрах их не задают.\n");

struct Command
{
    int names; // how many positional arguments follow the command: 0 or 1
    // Options this command accepts besides --dir and --system, which go with every command.
    std::set<QString> options;
};

// The table is built on the first call and kept, so references into it stay valid.
const std::map<QString, Command> &commands()
{
    static const std::set<QString> definition = {QStringLiteral("from"),
                                                 QStringLiteral("to"),
                                                 QStringLiteral("mask"),
                                                 QStringLiteral("mode"),
                                                 QStringLiteral("overwrite"),
                                                 QStringLiteral("disabled"),
                                                 QStringLiteral("from-password-stdin"),
                                                 QStringLiteral("to-password-stdin")};
    // Editing takes all that `add` takes, --disabled included, and three options that only make
    // sense for an existing channel.
    static std::set<QString> edit = [] {
        std::set<QString> options = definition;
        options.insert(
            {QStringLiteral("name"), QStringLiteral("no-overwrite"), QStringLiteral("enabled")});
        return options;
    }();
    static const std::map<QString, Command> table = {
        {QStringLiteral("list"), {0, {QStringLiteral("json")}}},
        {QStringLiteral("add"), {1, definition}},
        {QStringLiteral("edit"), {1, edit}},
        {QStringLiteral("remove"), {1, {}}},
        {QStringLiteral("enable"), {1, {}}},
        {QStringLiteral("disable"), {1, {}}},
        {QStringLiteral("run"), {1, {}}},
        {QStringLiteral("check"), {1, {}}},
        {QStringLiteral("status"), {0, {QStringLiteral("json")}}},
        {QStringLiteral("log"), {0, {QStringLiteral("n"), QStringLiteral("follow")}}},
    };
    return table;
}

// Only the outcome and the text are set; the other fields keep their defaults.
CtlCommandLine unreadable(const QString &why)
{
    CtlCommandLine line;
    line.outcome = CtlCommandLine::Outcome::Unreadable;
    line.text = QStringLiteral("zolvarinctl: ") + why;
    return line;
}

// The words are matched exactly, so "Copy" gives no value and is refused by the caller. The
// numbers are those of ChannelChanges::modeIndex.
std::optional<int> modeIndexOf(const QString &mode)
{
    if (mode == QLatin1String("copy"))
        return 0;
    if (mode == QLatin1String("move"))
        return 1;
    if (mode == QLatin1String("view"))
        return 2;
    return std::nullopt;
}

} // namespace

CtlCommandLine ReadCtlCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Lets options stand after the command and the name, as in `edit A --mask *.txt`.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // A value name that is not empty is what makes Qt expect a value after the option; flag()
    // leaves it out.
    const auto valued = [](const char *name, const QString &value) {
        return QCommandLineOption(QString::fromLatin1(name), QString(), value);
    };
    const auto flag = [](const char *name) { return QCommandLineOption(QString::fromLatin1(name)); };
    // The options of all commands are declared together, so the parser accepts `list --follow`;
    // the check against the command's own set below refuses it.
    parser.addOptions({flag("help"), flag("version"), valued("dir", QStringLiteral("DIR")),
                       flag("system"), flag("json"), valued("from", QStringLiteral("PATH")),
                       valued("to", QStringLiteral("PATH")), valued("mask", QStringLiteral("MASK")),
                       valued("mode", QStringLiteral("MODE")), flag("overwrite"), flag("no-overwrite"),
                       flag("disabled"), flag("enabled"), flag("from-password-stdin"),
                       flag("to-password-stdin"), valued("name", QStringLiteral("NAME")),
                       valued("n", QStringLiteral("N")), flag("follow")});
    // parse() only reports a failure, where process() would print and end the program. It takes
    // the first argument as the program's name.
    if (!parser.parse(arguments))
        return unreadable(parser.errorText());

    CtlCommandLine line;
    // Answered before the command is looked at, so --help works without one, or beside a wrong
    // one. With --version also given, help wins.
    if (parser.isSet(QStringLiteral("help"))) {
        line.outcome = CtlCommandLine::Outcome::Shown;
        line.text = kUsage;
        return line;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        line.outcome = CtlCommandLine::Outcome::Shown;
        line.text =
            QStringLiteral("zolvarinctl ") + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return line;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return unreadable(QStringLiteral(u"не задана команда; список команд: zolvarinctl --help"));
    line.command = positional.front();
    const auto found = commands().find(line.command);
    if (found == commands().end())
        return unreadable(QStringLiteral(u"неизвестная команда: %1").arg(line.command));
    const Command &command = found->second;
    // The command itself is one of the positional arguments, hence the - 1. `add` alone gives 0 <
    // 1 and is refused for its missing name; `list x` gives 1 > 0, and position 0 + 1 names the
    // extra "x".
    if (positional.size() - 1 < command.names)
        return unreadable(QStringLiteral(u"%1: не задано имя канала").arg(line.command));
    if (positional.size() - 1 > command.names)
        return unreadable(QStringLiteral(u"лишний аргумент: %1").arg(positional.at(command.names + 1)));
    if (command.names > 0)
        line.name = positional.at(1);
    static const std::set<QString> global = {QStringLiteral("dir"), QStringLiteral("system")};
    // optionNames() holds just the options found on the line, not all declared ones.
    for (const QString &option : parser.optionNames())
        if (!global.count(option) && !command.options.count(option))
            return unreadable(QStringLiteral(u"%1: параметр --%2 не подходит к этой команде")
                                  .arg(line.command, option));

    if (parser.isSet(QStringLiteral("dir")) && parser.isSet(QStringLiteral("system")))
        return unreadable(QStringLiteral(u"--dir и --system вместе не задают"));
    // Without either option the folder is left empty, which stands for "not given".
    line.dir = parser.isSet(QStringLiteral("system")) ? QString::fromUtf16(kSystemFolder)
                                                      : parser.value(QStringLiteral("dir"));
    // An empty --dir would otherwise look the same as no --dir at all.
    if (parser.isSet(QStringLiteral("dir")) && line.dir.isEmpty())
        return unreadable(QStringLiteral(u"пустое имя папки в --dir"));

    line.json = parser.isSet(QStringLiteral("json"));
    line.follow = parser.isSet(QStringLiteral("follow"));
    if (parser.isSet(QStringLiteral("n"))) {
        bool number = false;
        line.lines = parser.value(QStringLiteral("n")).toInt(&number);
        // toInt() clears `number` for text such as "ten". Zero is accepted, a negative count is
        // not.
        if (!number || line.lines < 0)
            return unreadable(QStringLiteral(u"-n: нужно число строк"));
    }

    ChannelChanges &changes = line.changes;
    // Options that are absent leave their field without a value, which `edit` takes as "keep". An
    // option given with an empty value does set the field, to an empty text.
    const auto text = [&](const char *name, std::optional<QString> &into) {
        if (parser.isSet(QString::fromLatin1(name)))
            into = parser.value(QString::fromLatin1(name));
    };
    text("name", changes.name);
    text("from", changes.fromAddr);
    text("to", changes.toAddr);
    text("mask", changes.mask);
    if (parser.isSet(QStringLiteral("mode"))) {
        // An unknown word also gives no value, which would read as "keep the mode"; the test below
        // refuses it instead.
        changes.modeIndex = modeIndexOf(parser.value(QStringLiteral("mode")));
        if (!changes.modeIndex)
            return unreadable(QStringLiteral(u"--mode: copy, move или view"));
    }
    if (parser.isSet(QStringLiteral("overwrite")) && parser.isSet(QStringLiteral("no-overwrite")))
        return unreadable(QStringLiteral(u"--overwrite и --no-overwrite вместе не задают"));
    // Three states come out of two flags: --overwrite gives true, --no-overwrite gives false, and
    // neither leaves the field unset.
    if (parser.isSet(QStringLiteral("overwrite")) || parser.isSet(QStringLiteral("no-overwrite")))
        changes.overwrite = parser.isSet(QStringLiteral("overwrite"));
    if (parser.isSet(QStringLiteral("enabled")) && parser.isSet(QStringLiteral("disabled")))
        return unreadable(QStringLiteral(u"--enabled и --disabled вместе не задают"));
    // Same scheme: neither flag leaves the state unset, so AddChannel enables the channel and
    // EditChannel keeps its check mark.
    if (parser.isSet(QStringLiteral("enabled")) || parser.isSet(QStringLiteral("disabled")))
        changes.enabled = parser.isSet(QStringLiteral("enabled"));
    // Only the wish to read a password is noted here; fromPsw and toPsw in the changes stay unset.
    line.fromPasswordOnInput = parser.isSet(QStringLiteral("from-password-stdin"));
    line.toPasswordOnInput = parser.isSet(QStringLiteral("to-password-stdin"));
    // A new channel has no stored paths to fall back on, while `edit` may leave both out. Only
    // their presence is tested here, not their text.
    if (line.command == QLatin1String("add") && (!changes.fromAddr || !changes.toAddr))
        return unreadable(QStringLiteral(u"add: нужны --from и --to"));
    return line;
}

} // namespace zolvarin
