/*
 * Keeps the log file's name field, the size display beside it and the file on disk in step. The
 * field is the only place these handlers put the name; size display, opening and deletion read it
 * back through m_options.logFileName(). The four command handlers therefore end with
 * ShowLogSize(), whatever the user answered, so the size shown matches the name and file as they
 * now are.
 */
#include "ui/TForm1.h"

#include "log/LogFileName.h"
#include "log/LogSize.h"
#include "platform/DocumentLauncher.h"
#include "platform/Encoding.h"
#include "platform/TextFile.h"
#include "ui/GeneralPage.h"
#include "ui/LogControls.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace zolvarin {

// The log commands carry no scan guard: their controls sit on the
// "Настройка" page, which a scan keeps closed.

void TForm1::EditNameOExit()
{
    QLineEdit *nameField = m_generalPage->logControls()->nameField();
    std::optional<std::string> typed = toCp1251(nameField->text());
    if (!typed) {
        m_collaborators.prompter.information(
            cp1251Text(u"Имя файла протокола содержит символы, которых нет в кодировке Windows-1251. "
                       u"Протокол будет вестись в файле по умолчанию."));
        // The optional must hold a value because *typed is read below; LogFileName() then receives
        // an empty name.
        typed.emplace();
    }
    // The field has to be set before ShowLogSize(), which takes the name from the options and not
    // from this method.
    nameField->setText(fromCp1251(LogFileName(*typed, m_collaborators.appDir)));
    ShowLogSize();
}

bool TForm1::ShowLogSize()
{
    // The two adapters are locals holding references to the widgets, so they serve just this one
    // call.
    LogControls &log = *m_generalPage->logControls();
    LineEditField sizeField(*log.sizeField());
    LabelField unitLabel(*log.sizeUnit());
    // The namespace qualifier selects the free function; inside this method the bare name would
    // find the member, which takes no arguments.
    return zolvarin::ShowLogSize(m_fileAccess.fileSystem(), m_options.logFileName(), sizeField,
                                 unitLabel);
}

void TForm1::SpeedButton2Click()
{
    QLineEdit *nameField = m_generalPage->logControls()->nameField();
    QFileDialog *dialog = m_generalPage->logControls()->fileDialog();
    // For a bare name such as "a.log" path() gives ".", so the dialog opens in the current
    // directory.
    dialog->setDirectory(QFileInfo(nameField->text()).path());
    dialog->selectFile(nameField->text());
    // A cancelled dialog leaves the field as it was.
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        takeChosenLogFile(dialog->selectedFiles().constFirst());
    ShowLogSize();
}

// The chooser asks before an existing file is taken; a file that is not
// there yet is asked about here.
void TForm1::takeChosenLogFile(const QString &chosen)
{
    Prompter &prompter = m_collaborators.prompter;
    // Converted first, because pathExists() and the question below work on Windows-1251 text.
    const std::optional<std::string> name = toCp1251(chosen);
    if (!name) {
        prompter.information(
            cp1251Text(u"Имя файла содержит символы, которых нет в кодировке Windows-1251."));
        return;
    }
    if (!pathExists(*name)
        && prompter.confirm(cp1251Text(u"Файл ") + *name + cp1251Text(u" не существует.  Создать его ?"),
                            Prompter::Buttons::OkCancel)
               != Prompter::Answer::Ok)
        return;
    // Only the name is taken here; no file is created, even after the user has agreed to it.
    m_generalPage->logControls()->nameField()->setText(chosen);
}

void TForm1::SpeedButton3Click()
{
    const std::string name = m_options.logFileName();
    Prompter &prompter = m_collaborators.prompter;
    if (pathExists(name)) {
        // The callback captures a reference to the prompter held by the collaborators, not to a
        // local object, so it does not depend on this method still running.
        m_collaborators.launcher.open(name, [&prompter](int code, const std::string &commandLine) {
            prompter.errorBeep();
            prompter.error(cp1251Text(u"ОШИБКА ЗАПУСКА : ") + commandLine + cp1251Text(u"  (КодОшибки=")
                           + std::to_string(code) + ")");
        });
    } else {
        prompter.information(cp1251Text(u"Файл=") + name + cp1251Text(u" НЕ найден !"));
    }
    ShowLogSize();
}

void TForm1::N11Click()
{
    // Refreshed before the question, so that the user decides with the current size in view.
    ShowLogSize();
    const std::string name = m_options.logFileName();
    // A missing file ends the test early and no question is asked. The name was read once above,
    // so the file checked is the file removed.
    if (pathExists(name)
        && m_collaborators.prompter.confirm(cp1251Text(u"Вы действительно желаете удалить протокол ?"),
                                            Prompter::Buttons::OkCancel)
               == Prompter::Answer::Ok)
        removeFile(name);
    ShowLogSize();
}

} // namespace zolvarin
