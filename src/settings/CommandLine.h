#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

namespace zolvarin {

// The command line every front end reads: `--dir DIR`, `--help`, `--version`.
struct CommandLine
{
    enum class Outcome {
        Run,        // go on with `dir` (empty when not given)
        Shown,      // help or version asked for: print `text` and end with status 0
        Unreadable, // print `text` on standard error and end with status 2
    };
    Outcome outcome = Outcome::Run;
    QString dir;
    QString text;
    // The names of the front end's own switches that were given.
    QStringList switches = {};
};

// `arguments` begins with the program's own name; `program` is the name the
// help and version texts give it; `switches` are options without a value
// that this front end alone knows.
CommandLine ReadCommandLine(const QStringList &arguments, const QString &program,
                            const QString &description,
                            const QList<QCommandLineOption> &switches = {});

// Prints the help, version or error text where it belongs; the exit status
// when the program ends here.
int FinishCommandLine(const CommandLine &line);

// The exit status of a front end that cannot start: a command line it
// cannot read, a folder it cannot use.
constexpr int CannotStartStatus = 2;

} // namespace zolvarin
