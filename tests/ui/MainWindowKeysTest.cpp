/*
 * Checks how the main window answers its function keys and its start and stop buttons, with and
 * without a running scan. SetUp opens a fresh window for each test; a test then places the focus
 * with focusOn, sends a key with pressKey to whatever holds the focus, and reads the outcome from
 * the recorded boxes and the state of the controls. The focus has to be placed first, since
 * pressKey takes no target of its own.
 */
#include "MainWindowFixture.h"
#include "RefusalTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

class MainWindowKeysTest : public MainWindowFixture
{
protected:
    void SetUp() override { openWindow(); }

    void focusOn(QWidget *widget)
    {
        // Qt ignores setFocus on a disabled widget, so the result is asserted; otherwise pressKey
        // would send its key to some other control. A failure here leaves this helper, not the
        // calling test.
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    void pressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
};

struct ListKey
{
    Qt::Key key;
    // Held as a function, so the text is built when the comparison runs and not while the static
    // table is initialised.
    std::string (*refusal)();
};

// F7 has a refusal text of its own; the other four keys share one.
const ListKey kListKeys[] = {
    {Qt::Key_F3, stopFirstText},     {Qt::Key_F4, stopFirstText}, {Qt::Key_F5, stopFirstText},
    {Qt::Key_F7, stopScanFirstText}, {Qt::Key_F8, stopFirstText},
};

TEST_F(MainWindowKeysTest, ListKeysWhileScanningAreRefusedOnlyWithTheFocusInTheChannelList)
{
    window->SBStartClick();
    for (const ListKey &listKey : kListKeys) {
        SCOPED_TRACE(QKeySequence(listKey.key).toString().toStdString());
        // Emptied for each key, because the comparison below expects a list of exactly one box.
        prompter.shown.clear();

        focusOn(control<QLineEdit>("EditCountFileFrom"));
        pressKey(listKey.key);
        EXPECT_TRUE(prompter.shown.empty()) << "the key acted outside the channel list";

        focusOn(control<QListWidget>("ListChan"));
        pressKey(listKey.key);
        EXPECT_EQ(shownTexts(Kind::Information), std::vector{listKey.refusal()});
    }
}

TEST_F(MainWindowKeysTest, F2DoesNothingBeforeStart)
{
    // "F21" is the object name of an action, not a key. The spy counts its triggered signals, so
    // the count stays 0 if F2 never sets the action off.
    QSignalSpy stops(control<QAction>("F21"), &QAction::triggered);
    for (QWidget *where : {static_cast<QWidget *>(control<QListWidget>("ListChan")),
                           static_cast<QWidget *>(control<QLineEdit>("EditCountByteTo"))}) {
        focusOn(where);
        pressKey(Qt::Key_F2);
    }
    EXPECT_EQ(stops.count(), 0);
    EXPECT_FALSE(window->isScanning());
}

TEST_F(MainWindowKeysTest, F2StopsTheScanFromAnyControlOfTheWindow)
{
    const char *const controls[] = {"ListChan", "EditCountFileFrom", "EditCountByteTo", "TN1"};
    for (const char *name : controls) {
        SCOPED_TRACE(name);
        // F2 ended the scan of the previous round, so each control needs a new one.
        window->SBStartClick();
        ASSERT_TRUE(window->isScanning());

        QWidget *where = control<QWidget>(name);
        // A QTabWidget hands its focus to its tab bar, so the comparison in focusOn would fail on
        // the notebook itself.
        if (auto *notebook = qobject_cast<QTabWidget *>(where))
            where = notebook->tabBar();
        focusOn(where);
        pressKey(Qt::Key_F2);

        EXPECT_FALSE(window->isScanning());
        EXPECT_FALSE(control<QToolButton>("SBStop")->isEnabled());
        EXPECT_FALSE(control<QAction>("F21")->isEnabled());
        EXPECT_TRUE(control<QToolButton>("SpeedButton1")->isVisible());
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowKeysTest, StartAndStopSwitchTheirControls)
{
    struct Expected
    {
        const char *name;
        // Also fixes the idle state, which must be the opposite.
        bool enabledWhileScanning;
    };
    const Expected actions[] = {{"N9", false}, {"N10", true}, {"F21", true}};

    // The second start shows that a stop leaves the window ready to be started again.
    for (bool scanning : {true, false, true}) {
        SCOPED_TRACE(scanning ? "started" : "stopped");
        if (scanning)
            control<QToolButton>("SBStart")->click();
        else
            control<QToolButton>("SBStop")->click();

        EXPECT_EQ(window->isScanning(), scanning);
        EXPECT_EQ(control<QToolButton>("SBStart")->isEnabled(), !scanning);
        EXPECT_EQ(control<QToolButton>("SBStop")->isEnabled(), scanning);
        EXPECT_EQ(control<QToolButton>("SpeedButton1")->isVisible(), !scanning);
        // The action must be enabled when both flags agree: N9 holds false, so while stopped false
        // == false expects it enabled, and while started true == false expects it disabled.
        for (const Expected &action : actions)
            EXPECT_EQ(control<QAction>(action.name)->isEnabled(),
                      scanning == action.enabledWhileScanning)
                << action.name;
    }
}

} // namespace
} // namespace zolvarin::test
