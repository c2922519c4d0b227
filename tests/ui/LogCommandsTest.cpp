/*
 * Runs the log file commands of the main window: the rule for its name, opening, deleting and
 * choosing it. Tests set the name field, trigger a menu action and then look at the file on disk,
 * the size display and what the scripted prompter and launcher recorded. Questions are answered
 * from a list prepared before the action.
 */
#include "MainWindowFixture.h"

#include "platform/Encoding.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace zolvarin::test {
namespace {

using Answer = Prompter::Answer;
using Kind = ScriptedPrompter::Shown::Kind;

class LogCommandsTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The window must exist before a control can be looked up in it.
        openWindow();
        nameField = control<QLineEdit>("EditNameO");
    }

    std::string logPath() const { return appDir() + "log.txt"; }
    void writeLog(const std::string &bytes) { writeAppFile("log.txt", bytes); }
    void useLog() { nameField->setText(QString::fromStdString(logPath())); }
    // Joins the number field and the unit label: 2500 bytes give "2.500" and "Кб", while a missing
    // file leaves the unit alone.
    QString sizeShown() const
    {
        return control<QLineEdit>("Edit1")->text() + control<QLabel>("Label10")->text();
    }

    QLineEdit *nameField = nullptr;
};

// Outer spaces are cut, a bare name is placed in the application folder, a blank one becomes
// ooo1.txt there, and an absolute path is kept.
TEST_F(LogCommandsTest, LeavingTheNameFieldAppliesTheNameRule)
{
    const struct
    {
        QString typed;
        std::string expected;
    } cases[] = {
        {QStringLiteral("  log.txt "), appDir() + "log.txt"},
        {QStringLiteral("   "), appDir() + "ooo1.txt"},
        {QStringLiteral("/var/tmp/a.txt"), "/var/tmp/a.txt"},
    };
    for (const auto &c : cases) {
        nameField->setText(c.typed);
        // Called directly, so the test does not depend on moving the focus.
        window->EditNameOExit();
        EXPECT_EQ(nameField->text().toStdString(), c.expected);
    }
}

TEST_F(LogCommandsTest, OpeningAMissingLogSaysSoAndAnExistingOneGoesToTheLauncher)
{
    useLog();
    control<QAction>("N12")->trigger();
    EXPECT_EQ(shownTexts(Kind::Information),
              std::vector{cp1251Text(u"Файл=") + logPath() + cp1251Text(u" НЕ найден !")});
    EXPECT_TRUE(launcher.opened.empty());

    // The size is in units of 1000 bytes with three decimals, so 2500 bytes show as 2.500 and not
    // 2.441.
    writeLog(std::string(2500, 'x'));
    prompter.shown.clear();
    control<QAction>("N12")->trigger();
    EXPECT_EQ(launcher.opened, std::vector{logPath()});
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(sizeShown(), QStringLiteral(u"2.500Кб"));

    // From here on the launcher reports failure, and the code turns up in the message.
    launcher.failureCode = 3;
    control<QAction>("N12")->trigger();
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_EQ(shownTexts(Kind::Error), std::vector{cp1251Text(u"ОШИБКА ЗАПУСКА : xdg-open \"")
                                                   + logPath() + cp1251Text(u"\"  (КодОшибки=3)")});
}

TEST_F(LogCommandsTest, DeletingAsksFirstAndOnlyWhenThereIsAFile)
{
    useLog();
    control<QAction>("N11")->trigger();
    EXPECT_TRUE(prompter.shown.empty()) << "nothing is asked without a file";

    writeLog("entry\r\n");
    // Taken in order: the first question is cancelled and the file stays, the second is agreed to
    // and it goes.
    prompter.confirmAnswers = {Answer::Cancel, Answer::Ok};
    control<QAction>("N11")->trigger();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(logPath())));
    EXPECT_EQ(sizeShown(), QStringLiteral(u"0.007Кб"));

    control<QAction>("N11")->trigger();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(logPath())));
    EXPECT_EQ(sizeShown(), QStringLiteral(u"Кб"));
    // Two questions for three triggers, as the first trigger found no file.
    EXPECT_EQ(shownTexts(Kind::Confirm),
              std::vector<std::string>(2, cp1251Text(u"Вы действительно желаете удалить протокол ?")));
}

// Answers the windows that the chooser opens, as a user would: the chooser
// with the file's path typed into its name field, its question whether to
// replace a file with Yes.
class ChooserAnswers
{
public:
    explicit ChooserAnswers(const QString &file)
    {
        // The command does not return while the chooser is open, so the answers have to come from
        // a timer that runs inside its event loop.
        QObject::connect(&m_timer, &QTimer::timeout, [file] {
            // Gives the topmost modal window, so a question above the chooser is answered first.
            // When no modal window is open this is null, both casts fail and the tick does
            // nothing.
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *question = qobject_cast<QMessageBox *>(modal)) {
                question->button(QMessageBox::Yes)->click();
            } else if (auto *chooser = qobject_cast<QFileDialog *>(modal)) {
                // This is the object name of the name field in Qt's own file dialog.
                chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
                // Queued, so that the question it may ask finds this timer free.
                QMetaObject::invokeMethod(chooser, &QDialog::accept, Qt::QueuedConnection);
            }
        });
        // Keeps ticking, because the chooser and its question appear one after the other.
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

TEST_F(LogCommandsTest, TheChooserPutsTheChosenFileIntoTheNameField)
{
    writeLog("entry\r\n");
    auto *dialog = window->findChild<QFileDialog *>(QStringLiteral("SD1"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(u"Выбор файла протокола"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("TXT"));
    {
        // Has to be started before the trigger; the end of the block stops the timer.
        const ChooserAnswers answers(QString::fromStdString(logPath()));
        control<QAction>("N13")->trigger();
    }
    EXPECT_EQ(nameField->text().toStdString(), logPath());
    EXPECT_EQ(sizeShown(), QStringLiteral(u"0.007Кб"));

    // A file that is not there yet is taken only when the user agrees.
    prompter.confirmAnswers = {Answer::Cancel};
    {
        const ChooserAnswers answers(QString::fromStdString(appDir() + "new.TXT"));
        control<QAction>("N13")->trigger();
    }
    // Cancel leaves the name chosen before in the field.
    EXPECT_EQ(nameField->text().toStdString(), logPath());
    EXPECT_EQ(shownTexts(Kind::Confirm).size(), 1u);
}

} // namespace
} // namespace zolvarin::test
