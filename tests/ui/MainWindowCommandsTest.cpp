/*
 * Drives the main window through its real controls: switching pages, starting a scan, the
 * settings' dependent options, the window size and the About box. Page 0 is where scanning runs
 * and page 1 holds the settings. Leaving page 1 saves them, so several tests change a check box,
 * switch or start, and then look into Zolvarin.ini or for an error box.
 */
#include "MainWindowFixture.h"
#include "RefusalTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include <optional>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedPrompter::Shown::Kind;

class MainWindowCommandsTest : public MainWindowFixture
{
protected:
    void SetUp() override { openWindow(); }

    void showSettingsPage() { control<QTabWidget>("TN1")->setCurrentIndex(1); }

    // A real mouse click, which a disabled control ignores, unlike a direct call of its slot.
    void click(const char *name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }
};

TEST_F(MainWindowCommandsTest, EnteringTheSettingsPageShowsTheLogSizeAndLeavingItSaves)
{
    auto *pages = control<QTabWidget>("TN1");
    // Written before the page is entered, since that is when the size is read.
    writeAppFile("ooo1.txt", std::string(2500, 'x'));
    showSettingsPage();
    ASSERT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), QStringLiteral("2.500"));
    // Entering the page must not save; the file appears on leaving.
    EXPECT_FALSE(fs::exists(settingsPath()));

    click("CheckBox2");
    pages->setCurrentIndex(0);
    EXPECT_EQ(pages->currentIndex(), 0);
    // The line ends on both sides make sure that a whole line matches, and that the file uses CR
    // LF.
    EXPECT_NE(readAppFile("Zolvarin.ini").find("\r\nQBefore=1\r\n"), std::string::npos);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowCommandsTest, StartOnTheSettingsPageSavesFirst)
{
    showSettingsPage();
    click("CheckBox2");
    // Starting leaves the settings page, which is why the save comes with it.
    window->SBStartClick();
    EXPECT_TRUE(window->isScanning());
    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 0);
    EXPECT_NE(readAppFile("Zolvarin.ini").find("\r\nQBefore=1\r\n"), std::string::npos);
}

TEST_F(MainWindowCommandsTest, AFailedSaveKeepsTheSettingsPage)
{
    showSettingsPage();
    // Without write permission on the folder the settings file cannot be created.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    control<QTabWidget>("TN1")->setCurrentIndex(0);
    // Given back before the checks, so the folder can be used and removed again whatever they
    // find.
    fs::permissions(folder.path(), fs::perms::owner_all);

    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 1);
    EXPECT_EQ(shownTexts(Kind::Error), std::vector{"Unable to write to " + settingsPath()});
}

TEST_F(MainWindowCommandsTest, ThePageSwitchRefusedWhileScanningSavesNothing)
{
    window->SBStartClick();
    control<QTabWidget>("TN1")->setCurrentIndex(1);
    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 0);
    EXPECT_EQ(shownTexts(Kind::Information), std::vector{stopFirstText()});
    // The refusal comes before any save, so not even a file with default values is left.
    EXPECT_FALSE(fs::exists(settingsPath()));
}

TEST_F(MainWindowCommandsTest, ThePeriodFieldIsCheckedOnLeavingIt)
{
    showSettingsPage();
    auto *period = control<QSpinBox>("SpinEdit1");
    // The accepted range is 1 to 60: an empty text and 0 become 1, and 61, 75 and 600 become 60.
    const struct
    {
        const char *typed;
        int value;
    } cases[] = {{"", 1}, {"0", 1}, {"60", 60}, {"9", 9}, {"75", 60}, {"61", 60}, {"600", 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // No row expects 7, so a value that was simply left alone cannot pass.
        period->setValue(7);
        period->setFocus();
        // Focus arrives through the event loop; keys sent earlier might miss the field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return period->hasFocus(); }));
        period->selectAll();
        QTest::keyClick(period, Qt::Key_Backspace);
        QTest::keyClicks(period, QString::fromLatin1(c.typed));
        // Moving the focus away is what triggers the check.
        control<QCheckBox>("CheckBox1")->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !period->hasFocus(); }));
        EXPECT_EQ(period->value(), c.value);
        // The text is compared too, as the field could go on showing 75 while its value is 60.
        EXPECT_EQ(period->text(), QString::number(c.value));
    }
}

// CheckBox5 decides which of the other two can be used: CheckBox4 when it is on, CheckBox6 when it
// is off. Each switch also clears the one that becomes disabled, and it stays clear when enabled
// again.
TEST_F(MainWindowCommandsTest, TheErrorOptionsFollowCheckBox5)
{
    showSettingsPage();
    click("CheckBox6");
    ASSERT_TRUE(isChecked("CheckBox6"));

    click("CheckBox5");
    EXPECT_TRUE(isEnabled("CheckBox4"));
    EXPECT_FALSE(isChecked("CheckBox4"));
    EXPECT_FALSE(isChecked("CheckBox6"));
    EXPECT_FALSE(isEnabled("CheckBox6"));

    click("CheckBox4");
    ASSERT_TRUE(isChecked("CheckBox4"));
    click("CheckBox5");
    EXPECT_FALSE(isChecked("CheckBox4"));
    EXPECT_FALSE(isEnabled("CheckBox4"));
    EXPECT_TRUE(isEnabled("CheckBox6"));
    EXPECT_FALSE(isChecked("CheckBox6"));
}

TEST_F(MainWindowCommandsTest, TheLogFileCanBeChosenOnlyWhileTheLogIsOn)
{
    showSettingsPage();
    click("CheckBox3");
    EXPECT_TRUE(isEnabled("EditNameO"));
    EXPECT_TRUE(isEnabled("SpeedButton2"));
    click("CheckBox3");
    EXPECT_FALSE(isEnabled("EditNameO"));
    EXPECT_FALSE(isEnabled("SpeedButton2"));
}

TEST_F(MainWindowCommandsTest, RestoringTheSizesReachesTheDesignSizes)
{
    // 546 x 470, or as much more as the desktop's font needs to show every
    // caption whole; the same whatever the user dragged before.
    std::optional<QSize> restored;
    // Starts from sizes above, near and below the design size.
    for (const QSize dragged : {QSize(900, 700), QSize(560, 480), QSize(400, 300)}) {
        SCOPED_TRACE(dragged.width());
        window->resize(dragged);
        QApplication::processEvents();
        control<QAction>("N16")->trigger();
        QApplication::processEvents();

        EXPECT_GE(window->width(), 546);
        EXPECT_GE(window->height(), 470);
        EXPECT_LT(window->width(), 900);
        // The first pass has nothing to compare with and so compares the size with itself; the
        // later passes must match it.
        EXPECT_EQ(window->size(), restored.value_or(window->size()));
        restored = window->size();
        EXPECT_EQ(control<QGroupBox>("GroupBox1")->width(), 240);
        EXPECT_EQ(control<QGroupBox>("GroupBox3")->height(), 170);
    }
}

TEST_F(MainWindowCommandsTest, TheWindowOpensWithEveryOptionCaptionWhole)
{
    showSettingsPage();
    for (QCheckBox *option : control<QWidget>("GroupBox6")->findChildren<QCheckBox *>()) {
        // A width of at least the size hint has room for the whole caption.
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->objectName().toStdString();
        // The right edge is mapped into window coordinates, so an option cut off by a parent that
        // reaches past the window is noticed.
        EXPECT_GE(option->mapTo(window.get(), QPoint(option->width(), 0)).x(), 0);
        EXPECT_LE(option->mapTo(window.get(), QPoint(option->width(), 0)).x(), window->width());
    }
}

TEST_F(MainWindowCommandsTest, TheAboutBoxOpensModally)
{
    QDialog *shown = nullptr;
    // Queued before the click, which does not return until the box is closed; the timer fires
    // inside the box's own event loop.
    QTimer::singleShot(0, window.get(), [&] {
        shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(shown->size(), QSize(298, 293));
        EXPECT_TRUE(shown->findChild<QTextEdit *>(QStringLiteral("Memo1"))->isReadOnly());
        auto *ok = shown->findChild<QPushButton *>(QStringLiteral("OKButton"));
        EXPECT_TRUE(ok->isDefault());
        ok->click();
    });
    click("SpeedButton1");
    // Still null if no dialog was active when the timer fired. The box is hidden on closing and
    // not deleted, so it can be examined afterwards.
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(shown->result(), QDialog::Accepted);
    EXPECT_EQ(shown->objectName(), QStringLiteral("AboutBox"));
}

} // namespace
} // namespace zolvarin::test
