/*
 * Follows the main window from its opening to its end: what missing or stored settings do to the
 * controls, and how a close or a termination signal stops the scan and saves the channel list and
 * then the settings. Tests write their files before openWindow, as that is when the stored values
 * reach the controls. Results are read from the controls, the recorded boxes and the files on
 * disk. In the signal tests ProgramEndWiring connects a ProgramEnd to the window through
 * startupFinished and keeps the exit status, so the test process itself goes on.
 */
#include "MainWindowFixture.h"

#include "platform/Encoding.h"
#include "settings/ProgramEnd.h"
#include "ui/ShutdownRequests.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedPrompter::Shown::Kind;

// Start-up with the settings file, and the close request that saves it.
class MainWindowLifecycleTest : public MainWindowFixture
{
protected:
    // One enabled move channel whose From folder holds a file large enough
    // to be caught mid-copy; its content.
    std::string moveChannelWithALargeFile(const fs::path &from, const fs::path &to)
    {
        fs::create_directories(from);
        fs::create_directories(to);
        // 32 << 20 is 33,554,432 bytes, so that a timer firing every 5 ms gets its chance while
        // the copy is still running.
        std::string big(32 << 20, 'x');
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a window can copy it.
        std::ofstream(from / "big.bin", std::ios::binary) << big;
        // The two files belong together line by line: the mark and the name stand here, the
        // definition of the same channel in ListChan.0.
        writeAppFile("ListChan.1", "[~+~]move\r\n");
        writeAppFile("ListChan.0", "ModeChan=1;Mask=*.*; ReWrite=0; FromAddr=" + from.string()
                                       + "; FromPsw=; ToAddr=" + to.string() + "; ToPsw=;\r\n");
        return big;
    }
};

TEST_F(MainWindowLifecycleTest, FirstStartInAnEmptyFolder)
{
    openWindow();

    EXPECT_EQ(control<QListWidget>("ListChan")->count(), 0);
    EXPECT_EQ(control<QSpinBox>("SpinEdit1")->value(), 1);
    EXPECT_EQ(control<QLabel>("LabelRemain")->text(), QStringLiteral(u"1 [мин]  "));
    // The bar counts seconds: the default period of 1 minute gives 60, and it starts full.
    EXPECT_EQ(control<QProgressBar>("GG1")->maximum(), 60);
    EXPECT_EQ(control<QProgressBar>("GG1")->value(), 60);
    for (const char *box :
         {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox10"})
        EXPECT_FALSE(isChecked(box)) << box;
    EXPECT_FALSE(isEnabled("CheckBox4"));
    EXPECT_TRUE(isEnabled("CheckBox6"));
    // The path is filled in from the program folder although no settings were stored and the field
    // is disabled.
    EXPECT_EQ(control<QLineEdit>("EditNameO")->text().toStdString(), appDir() + "ooo1.txt");
    EXPECT_FALSE(isEnabled("EditNameO"));
    EXPECT_FALSE(isEnabled("SpeedButton2"));
    EXPECT_FALSE(window->isScanning());
    EXPECT_TRUE(prompter.shown.empty());
    // Opening the window must not create the settings file; that is left to a save.
    EXPECT_FALSE(fs::exists(settingsPath()));
}

TEST_F(MainWindowLifecycleTest, AutoStartStartsTheScanWithTheStoredPeriod)
{
    writeAppFile("Zolvarin.ini", "[ANY]\r\nAutoStart=1\r\n[TimeCycle]\r\nTypeTime=0\r\nValueTime=5\r\n");
    openWindow();

    EXPECT_TRUE(window->isScanning());
    EXPECT_FALSE(control<QToolButton>("SpeedButton1")->isVisible());
    // 5 minutes of 60 seconds each make 300.
    EXPECT_EQ(control<QProgressBar>("GG1")->maximum(), 300);
    EXPECT_EQ(control<QProgressBar>("GG1")->value(), 300);
    EXPECT_EQ(control<QLabel>("LabelRemain")->text(), QStringLiteral(u"5 [мин]  "));
    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 0);
    EXPECT_TRUE(control<QTimer>("Timer1")->isActive());
}

TEST_F(MainWindowLifecycleTest, ClosingSavesTheListAndEverySetting)
{
    writeAppFile("ListChan.1", "[~+~]Mail\r\n");
    writeAppFile("ListChan.0", "ModeChan=0;\r\n");
    // The list files are written once, before the loop. The second round therefore loads what the
    // first one saved, which also shows that saving and loading again changes nothing in them.
    for (bool scanning : {false, true}) {
        SCOPED_TRACE(scanning ? "while scanning" : "while idle");
        // Written anew for each round, with a comment line and one known key, to see how a save
        // treats content that is already there.
        writeAppFile("Zolvarin.ini", "; kept\r\n[ANY]\r\nQBefore=1\r\n");
        openWindow();
        control<QCheckBox>("CheckBox1")->setChecked(true);
        control<QSpinBox>("SpinEdit1")->setValue(7);
        if (scanning)
            window->SBStartClick();

        EXPECT_TRUE(window->close());

        EXPECT_FALSE(window->isScanning()) << "the close presses Stop";
        EXPECT_FALSE(control<QTimer>("Timer1")->isActive());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(readAppFile("ListChan.1"), "[~+~]Mail\r\n");
        EXPECT_EQ(readAppFile("ListChan.0"), "ModeChan=0;\r\n");
        // The comment line and QBefore keep their places, the missing keys are appended to [ANY],
        // and [TimeCycle] follows as a new section. The tick in CheckBox1 comes back as
        // AutoStart=1 and the 7 in SpinEdit1 as ValueTime=7.
        EXPECT_EQ(readAppFile("Zolvarin.ini"),
                  "; kept\r\n[ANY]\r\nQBefore=1\r\nAutoStart=1\r\nDetailMessErr=0\r\n"
                  "YesStopIfError=0\r\nOffChanIfErr=0\r\nResetAttrFiles=0\r\nYesProt=0\r\n"
                  "NameProt="
                      + appDir() + "ooo1.txt\r\n\r\n[TimeCycle]\r\nTypeTime=0\r\nValueTime=7\r\n");
        EXPECT_TRUE(prompter.shown.empty());
        fs::remove(settingsPath());
    }
}

TEST_F(MainWindowLifecycleTest, ASettingsFileThatCannotBeWrittenKeepsTheWindowOpen)
{
    writeAppFile("Zolvarin.ini", "[ANY]\r\nAutoStart=1\r\n");
    // By default fs::permissions replaces the whole mode, so just the owner's read bit remains:
    // the settings can be loaded, but saving them fails.
    fs::permissions(settingsPath(), fs::perms::owner_read);
    openWindow();
    ASSERT_TRUE(window->isScanning());

    // Closing twice shows that a refused close can be repeated. The recorded boxes are not cleared
    // in between, so attempt 1 expects one error text and attempt 2 expects two equal ones.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(window->close());
        EXPECT_EQ(
            shownTexts(Kind::Error),
            std::vector<std::string>(std::size_t(attempt), "Unable to write to " + settingsPath()));
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isScanning()) << "Stop was pressed before the save";
        EXPECT_TRUE(control<QTimer>("Timer1")->isActive()) << "the program goes on as before the close";
        EXPECT_TRUE(fs::exists(appFilePath("ListChan.0"))) << "the list is saved before the settings";
    }
    // The failed saves must leave the old content as it was, neither emptied nor partly rewritten.
    EXPECT_EQ(readAppFile("Zolvarin.ini"), "[ANY]\r\nAutoStart=1\r\n");

    // Start works again: the clock runs and a period is counted.
    window->SBStartClick();
    ASSERT_TRUE(window->isScanning());
    // The fake clock supplies just the values. The label follows with a tick of the window's real
    // timer, so the test waits for it, up to 3 seconds.
    clock.advance(1000);
    clock.text = "9:05:08  14.12.2026";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control<QLabel>("LabelTime")->text() == QStringLiteral("9:05:08  14.12.2026"); },
        3000));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral(u"Каналы : ")));

    // With the write permission back, the same close goes through, which shows that the earlier
    // failures left no lasting state behind.
    fs::permissions(settingsPath(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(readAppFile("Zolvarin.ini").find("\r\n[TimeCycle]\r\n"), std::string::npos);
}

TEST_F(MainWindowLifecycleTest, StartOnTheSettingsPageEndsWhenTheSaveFails)
{
    writeAppFile("Zolvarin.ini", "[ANY]\r\nAutoStart=0\r\n");
    fs::permissions(settingsPath(), fs::perms::owner_read);
    openWindow();
    auto *pages = control<QTabWidget>("TN1");
    // Start is pressed from page 1 on purpose: leaving the settings page saves the settings first,
    // and a failed save must call off both the page change and the scan.
    pages->setCurrentIndex(1);
    ASSERT_EQ(pages->currentIndex(), 1);

    control<QToolButton>("SBStart")->click();

    EXPECT_EQ(shownTexts(Kind::Error), std::vector<std::string>{"Unable to write to " + settingsPath()});
    EXPECT_FALSE(window->isScanning());
    EXPECT_EQ(pages->currentIndex(), 1) << "the settings page stays, its options editable";
    EXPECT_TRUE(isEnabled("SBStart"));
}

// The program's end on a signal as the program entry wires it, with the exit
// status recorded instead of leaving the event loop.
class ProgramEndWiring
{
public:
    // The callback stores into this object through the captured pointer, so a wiring must stay
    // where it was built.
    explicit ProgramEndWiring(Prompter &prompter)
        : end(prompter, [this](int status) { exitStatus = status; })
    {
        EndOnShutdownRequests(end, owner);
    }

    void startupFinished(TForm1 &window)
    {
        // The lambda refers to the window and does not own it, so the window has to exist for as
        // long as a signal may still ask for the close.
        end.startupFinished(window.scanEngine(), [&window] { window.FormCloseQuery(); });
    }

    bool ended(int milliseconds = 5000)
    {
        // qWaitFor processes events while it waits, so work that the signal left to the event loop
        // can run. It gives false when the time is up without a status.
        return QTest::qWaitFor([this] { return exitStatus.has_value(); }, milliseconds);
    }

    // Empty until the end is reported, which keeps "not ended" apart from status 0. It is declared
    // before end, so it is built earlier and destroyed later than the object whose callback writes
    // to it.
    std::optional<int> exitStatus;
    QObject owner;
    ProgramEnd end;
};

TEST_F(MainWindowLifecycleTest, TerminationSignalsEndTheProgramAndSaveEverything)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Removes what the previous round saved, so the files found below can only come from this
        // round.
        fs::remove(settingsPath());
        fs::remove(appFilePath("ListChan.0"));
        openWindow();
        ProgramEndWiring wiring(prompter);
        wiring.startupFinished(*window);
        window->SBStartClick();

        ASSERT_EQ(std::raise(signal), 0);
        ASSERT_TRUE(wiring.ended());

        EXPECT_EQ(wiring.exitStatus, 0);
        EXPECT_FALSE(window->isScanning());
        EXPECT_TRUE(fs::exists(appFilePath("ListChan.0")));
        EXPECT_NE(readAppFile("Zolvarin.ini").find("[TimeCycle]"), std::string::npos);
        // Without this the old window would still be alive while the next openWindow builds its
        // successor, because the assignment destroys the old one only after the new one is
        // complete.
        window.reset();
    }
}

TEST_F(MainWindowLifecycleTest, ASignalDuringStartUpClosesOnceStartUpIsDone)
{
    // Here the wiring comes before the window, so the signal arrives when there is nothing to
    // close.
    ProgramEndWiring wiring(prompter);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_FALSE(wiring.ended(200)) << "nothing to close yet";

    openWindow();
    EXPECT_FALSE(fs::exists(settingsPath()));
    // The pending signal must be acted on inside this call: the status is checked right after it,
    // with no further wait.
    wiring.startupFinished(*window);
    EXPECT_EQ(wiring.exitStatus, 0);
    EXPECT_NE(readAppFile("Zolvarin.ini").find("[TimeCycle]"), std::string::npos);
}

TEST_F(MainWindowLifecycleTest, ASignalEndsTheProgramAlsoWhenTheSaveFails)
{
    writeAppFile("Zolvarin.ini", "[ANY]\r\nAutoStart=1\r\n");
    fs::permissions(settingsPath(), fs::perms::owner_read);
    openWindow();
    ProgramEndWiring wiring(prompter);
    wiring.startupFinished(*window);

    testing::internal::CaptureStderr();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // The outcome is kept and the captured text fetched before the assertion, since a failed
    // ASSERT returns at once and would leave stderr captured.
    const bool ended = wiring.ended();
    const std::string standardError = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    // Status 1 reports the failed save; the tests whose save succeeds expect 0.
    EXPECT_EQ(wiring.exitStatus, 1);
    EXPECT_NE(standardError.find("Unable to write to " + settingsPath()), std::string::npos)
        << standardError;
    EXPECT_TRUE(prompter.shown.empty()) << "nobody may be left to answer a box";
}

TEST_F(MainWindowLifecycleTest, ASignalDuringACopyCutsTheRunShortLogsItsEndAndSaves)
{
    const fs::path from = appFilePath("from");
    const fs::path to = appFilePath("to");
    const std::string big = moveChannelWithALargeFile(from, to);
    // Turns the log on and names its file, so that the end of the run can be read back from it.
    writeAppFile("Zolvarin.ini", "[ANY]\r\nYesProt=1\r\nNameProt=" + appFilePath("log.txt")
                                     + "\r\n[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n");
    clock.stepPerReading = 250;
    openWindow();
    ProgramEndWiring wiring(prompter);
    wiring.startupFinished(*window);

    // The signal comes once the cycle's copy shows its progress.
    QTimer signaller;
    // The label is polled from a timer, which can fire in the middle of the copy because the copy
    // lets events through.
    QObject::connect(&signaller, &QTimer::timeout, [&] {
        if (control<QLabel>("LabelInfoProcess")->text().startsWith(QStringLiteral("Copy: "))) {
            // Stopped before raising, so that the signal is sent once even if the label keeps its
            // text.
            signaller.stop();
            std::raise(SIGTERM);
        }
    });
    signaller.start(5);
    window->SBStartClick();
    // Longer than the default wait, because the cycle has to reach its copy before the signal is
    // sent at all.
    ASSERT_TRUE(wiring.ended(20000));

    EXPECT_EQ(wiring.exitStatus, 0);
    EXPECT_EQ(fs::file_size(from / "big.bin"), big.size()) << "the source is untouched";
    EXPECT_TRUE(fs::is_empty(to)) << "no partial copy and no temporary file";
    const std::string log = readAppFile("log.txt");
    // The stop entry must be the very last line, in Windows-1251 bytes and closed by CR LF;
    // anything logged after it would fail the check.
    EXPECT_TRUE(log.ends_with(cp1251Text(u"С Т О П") + "\r\n")) << log;
    EXPECT_EQ(readAppFile("ListChan.1"), "[~+~]move\r\n");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowLifecycleTest, ClosingDuringACopyCutsTheRunShortAndThenSaves)
{
    const fs::path from = appFilePath("from");
    const fs::path to = appFilePath("to");
    const std::string big = moveChannelWithALargeFile(from, to);
    clock.stepPerReading = 250;
    openWindow();
    auto *listChan = control<QListWidget>("ListChan");
    listChan->setFocus(Qt::OtherFocusReason);
    listChan->setCurrentRow(0);

    // The user closes the window once the copy shows its progress.
    QTimer closer;
    // Unlike the signaller above, this timer keeps running after its first hit, so close may be
    // called repeatedly while the label still shows the copy.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (control<QLabel>("LabelInfoProcess")->text().startsWith(QStringLiteral("Copy: ")))
            window->close();
    });
    closer.start(5);
    // The key is handled inside this call, so the close has to come from the timer while the copy
    // processes events.
    QTest::keyClick(listChan, Qt::Key_F7);
    closer.stop();

    // The window may disappear only after the key handler has returned, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(fs::file_size(from / "big.bin"), big.size()) << "the source is untouched";
    EXPECT_TRUE(fs::is_empty(to)) << "no partial copy and no temporary file";
    EXPECT_EQ(readAppFile("ListChan.1"), "[~+~]move\r\n");
    EXPECT_NE(readAppFile("Zolvarin.ini").find("[TimeCycle]"), std::string::npos);
    EXPECT_TRUE(prompter.shown.empty());
}

} // namespace
} // namespace zolvarin::test
