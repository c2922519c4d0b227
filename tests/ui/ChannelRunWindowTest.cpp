/*
 * Runs file copying channels from the main window with F7 and with Start and its timer. Both
 * channels copy from "in" to "out" in a temporary folder, so out/f.txt appearing is the sign that
 * a run took place, while the titles and labels tell which channel it was. The test clock has to
 * be set before a run starts, since a run waits on it.
 */
#include "MainWindowFixture.h"
#include "RefusalTexts.h"

#include "support/TempFolder.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

// F7 on the real window, over real folders. The clock moves on as it is
// read, so the second's pause before a run ends soon in real time.
class ChannelRunWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        files.write("in/f.txt", "f");
        files.makeFolder("out");
        const std::string definition = "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=" + files.path("in")
                                       + "; FromPsw=; ToAddr=" + files.path("out") + "; ToPsw=;\r\n";
        writeAppFile("ListChan.1", "[~-~]off\r\n[~+~]on\r\n");
        // The same definition twice, so the channels differ only in name and mark.
        writeAppFile("ListChan.0", definition + definition);
        // Four readings of 250 take the clock 1000 on.
        clock.stepPerReading = 250;
        openWindow();
        listChan = control<QListWidget>("ListChan");
        listChan->setFocus(Qt::OtherFocusReason);
    }

    TempFolder files;
    QListWidget *listChan = nullptr;
};

TEST_F(ChannelRunWindowTest, F7RunsTheSelectedChannelEvenWhenDisabled)
{
    listChan->setCurrentRow(0);
    QTest::keyClick(listChan, Qt::Key_F7);

    EXPECT_TRUE(files.exists("out/f.txt"));
    // Running a disabled channel by hand must not enable it.
    EXPECT_EQ(listChan->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("\"off\""));
    EXPECT_EQ(control<QGroupBox>("GroupBox2")->title(), QStringLiteral("\"off\""));
    EXPECT_EQ(control<QLabel>("LabelInfoProcess")->text(), QStringLiteral("Finish: \"off\""));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ChannelRunWindowTest, ARowWithOnlyTheFocusIsNoSelection)
{
    listChan->clearSelection();
    // NoUpdate moves the current row without selecting it, so only a command that looks at the
    // selection leaves the channel alone.
    listChan->selectionModel()->setCurrentIndex(listChan->model()->index(1, 0),
                                                QItemSelectionModel::NoUpdate);
    ASSERT_EQ(listChan->currentRow(), 1);
    ASSERT_TRUE(listChan->selectedItems().isEmpty());

    for (const Qt::Key key : {Qt::Key_F7, Qt::Key_F3}) {
        QTest::keyClick(listChan, key);
        EXPECT_FALSE(files.exists("out/f.txt"));
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_NE(control<QLabel>("LabelInfoProcess")->text(), QStringLiteral("Start: \"on\""));
    }
}

TEST_F(ChannelRunWindowTest, WhileARunIsUnderWayTheListAndThePagesStayAsTheyAre)
{
    // Acts during the run's pause, as a user would.
    std::vector<std::string> refusals;
    // Started before F7 is pressed, because that key press returns only after the run. The timer
    // fires from the events handled meanwhile.
    QTimer::singleShot(50, window.get(), [&] {
        // Leaves only the texts that the three acts below bring up.
        prompter.shown.clear();
        QTest::keyClick(listChan, Qt::Key_F4);
        QTest::keyClick(listChan, Qt::Key_F7);
        control<QTabWidget>("TN1")->setCurrentIndex(1);
        refusals = shownTexts(Kind::Information);
    });
    listChan->setCurrentRow(1);
    QTest::keyClick(listChan, Qt::Key_F7);

    // In the order of the acts: F4, F7, then the change of page, which is also taken back.
    EXPECT_EQ(refusals, (std::vector{stopFirstText(), stopScanFirstText(), stopFirstText()}));
    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 0);
    EXPECT_TRUE(files.exists("out/f.txt"));
}

TEST_F(ChannelRunWindowTest, StartAndTheTimerDriveACycle)
{
    // Begins on the other page, so that the switch to page 0 can be seen.
    control<QTabWidget>("TN1")->setCurrentIndex(1);
    window->SBStartClick();
    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 0) << "Start shows the work page";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zolvarin"));

    // With no step per reading the clock moves by exactly one hour. The step is set again
    // afterwards, or the pause in the run would not end.
    clock.stepPerReading = 0;
    clock.advance(60 * 60 * 1000);
    clock.stepPerReading = 250;
    // Called directly, so the test does not wait for the real timer.
    window->Timer1Timer();
    EXPECT_TRUE(files.exists("out/f.txt")) << "the enabled channel ran";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("\"on\""));
    // The cycle goes on after its channel has run.
    EXPECT_TRUE(window->isScanning());
}

} // namespace
} // namespace zolvarin::test
