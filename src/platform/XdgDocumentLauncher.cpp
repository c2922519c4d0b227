#include "platform/XdgDocumentLauncher.h"

#include "platform/Encoding.h"

#include <QFileInfo>
#include <QProcess>

namespace zolvarin {

namespace {

constexpr int kProgramNotFound = 2;
// xdg-open's own code for "the action failed", for a launcher that crashed.
constexpr int kActionFailed = 4;

} // namespace

XdgDocumentLauncher::XdgDocumentLauncher(QString program, QObject *parent)
    : QObject(parent), m_program(std::move(program))
{
}

void XdgDocumentLauncher::open(const std::string &path, FailureHandler onFailure)
{
    auto *process = new QProcess(this);
    // An absolute path never begins with "-", so it is never read as an option.
    const QString document = QFileInfo(fromCp1251(path)).absoluteFilePath();
    const std::string commandLine = toCp1251(m_program).value_or(std::string()) + " \"" + path + '"';
    auto report = [process, commandLine, onFailure = std::move(onFailure)](int code) {
        process->deleteLater();
        if (code != 0)
            onFailure(code, commandLine);
    };
    connect(process, &QProcess::finished, this, [report](int exitCode, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit ? exitCode : kActionFailed);
    });
    connect(process, &QProcess::errorOccurred, this, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(kProgramNotFound);
    });
    // The viewer must not inherit a terminal's input, and its chatter is of
    // no use to anybody.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(m_program, {document});
}

} // namespace zolvarin
