/*
 * Feeds a table of argument lists to ReadCommandLine and compares the outcome, folder, text and
 * switches it returns. Each row is read together with one extra option, no-wait, so the rows cover
 * the built-in options as well as one supplied by the caller. The application version is set
 * before the table runs because the --version row expects it in the text.
 */
#include "settings/CommandLine.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zolvarin {
namespace {

using Outcome = CommandLine::Outcome;

TEST(CommandLine, ReadsTheFolderAndAnswersHelpAndVersion)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8"));
    // A folder option needs a value: a bare --dir and --dir= both give Unreadable, while no --dir
    // at all is a plain Run with an empty dir.
    const struct
    {
        QStringList arguments;
        Outcome outcome;
        QString dir;
        QString textPart;
        // The default lets rows that expect no switches leave this field out.
        QStringList switches = {};
    } cases[] = {
        {{}, Outcome::Run, {}, {}},
        {{QStringLiteral("--dir"), QStringLiteral("/srv/x")},
         Outcome::Run,
         QStringLiteral("/srv/x"),
         {}},
        {{QStringLiteral("--dir=/srv/y")}, Outcome::Run, QStringLiteral("/srv/y"), {}},
        {{QStringLiteral("--help")}, Outcome::Shown, {}, QStringLiteral("--dir")},
        {{QStringLiteral("--help")}, Outcome::Shown, {}, QStringLiteral("Usage: prog [options]\n")},
        {{QStringLiteral("-h")}, Outcome::Shown, {}, QStringLiteral("--version")},
        {{QStringLiteral("--version")}, Outcome::Shown, {}, QStringLiteral("prog 9.8\n")},
        {{QStringLiteral("--dirr"), QStringLiteral("x")},
         Outcome::Unreadable,
         {},
         QStringLiteral("dirr")},
        {{QStringLiteral("--dir")}, Outcome::Unreadable, {}, QStringLiteral("dir")},
        {{QStringLiteral("--dir=")}, Outcome::Unreadable, {}, QStringLiteral("--dir")},
        {{QStringLiteral("stray")}, Outcome::Unreadable, {}, QStringLiteral("stray")},
        {{QStringLiteral("--no-wait")}, Outcome::Run, {}, {}, {QStringLiteral("no-wait")}},
        {{QStringLiteral("--help")}, Outcome::Shown, {}, QStringLiteral("--no-wait")},
        {{QStringLiteral("--no-wait=x")}, Outcome::Unreadable, {}, QStringLiteral("no-wait")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // The program name goes in front because the first argument is taken as the name, not as
        // an option.
        const CommandLine line = ReadCommandLine(
            QStringList{QStringLiteral("prog")} + c.arguments, QStringLiteral("prog"),
            QStringLiteral("what it does"),
            {QCommandLineOption(QStringLiteral("no-wait"), QStringLiteral("a switch of its own"))});
        EXPECT_EQ(line.outcome, c.outcome);
        EXPECT_EQ(line.dir, c.dir);
        // A row without a textPart passes here whatever the text is, since any string contains an
        // empty one.
        EXPECT_TRUE(line.text.contains(c.textPart)) << line.text.toStdString();
        EXPECT_EQ(line.switches, c.switches);
    }
}

} // namespace
} // namespace zolvarin
