/*
 * Turns the arguments into one of three outcomes and leaves the exit to the caller.
 * ReadCommandLine tests in a fixed order, parse errors first, then help, version, stray arguments
 * and an empty --dir, and the first that applies decides. FinishCommandLine prints the resulting
 * text and picks the status.
 */
#include "settings/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace zolvarin {

CommandLine ReadCommandLine(const QStringList &arguments, const QString &program,
                            const QString &description, const QList<QCommandLineOption> &switches)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption dirOption(
        QStringLiteral("dir"),
        QStringLiteral(
            u"Папка настроек, списка каналов и протокола (Zolvarin.ini, ListChan.1, ListChan.0)."),
        QStringLiteral(u"папка"));
    parser.addOption(dirOption);
    parser.addOptions(switches);

    // parse() only reports an error, where process() would print it and exit on its own.
    if (!parser.parse(arguments))
        return {
            CommandLine::Outcome::Unreadable, {}, program + QStringLiteral(": ") + parser.errorText()};
    if (parser.isSet(helpOption)) {
        // The usage line names the program as installed, also when the
        // window answers before its application object exists.
        QString help = parser.helpText();
        help.replace(0, help.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: ") + program + QStringLiteral(" [options]"));
        return {CommandLine::Outcome::Shown, {}, help};
    }
    if (parser.isSet(versionOption))
        return {CommandLine::Outcome::Shown,
                {},
                program + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n')};
    if (!parser.positionalArguments().isEmpty())
        return {CommandLine::Outcome::Unreadable,
                {},
                program + QStringLiteral(u": лишний аргумент: ")
                    + parser.positionalArguments().constFirst()};
    // An empty value let through would look like no --dir at all, and ChooseDataFolder would
    // quietly pick another folder.
    if (parser.isSet(dirOption) && parser.value(dirOption).isEmpty())
        return {CommandLine::Outcome::Unreadable,
                {},
                program + QStringLiteral(u": пустое имя папки в --dir")};
    QStringList given;
    // A switch is reported under its first name whichever alias was typed, so callers look it up
    // by names().constFirst().
    for (const QCommandLineOption &option : switches)
        if (parser.isSet(option))
            given += option.names().constFirst();
    return {CommandLine::Outcome::Run, parser.value(dirOption), {}, given};
}

int FinishCommandLine(const CommandLine &line)
{
    // Everything but Shown is printed as an error with status 2, so a Run line must not be passed
    // in.
    if (line.outcome == CommandLine::Outcome::Shown) {
        std::fputs(line.text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    std::fprintf(stderr, "%s\n", line.text.toLocal8Bit().constData());
    return CannotStartStatus;
}

} // namespace zolvarin
