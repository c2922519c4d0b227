/*
 * Works the main window through its menu actions, tabs, channel list and click handlers, and
 * compares the information boxes kept by the scripted prompter with the expected refusals. The
 * fixture opens the window with one channel listed, and each test starts the scan itself, so the
 * stopped state can be tried with the same setup. Page changes are checked by index and visibility
 * as well, because a refusal must leave the first page in place.
 */
#include "MainWindowFixture.h"
#include "RefusalTexts.h"

#include <QAction>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

class ScanRefusalTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        writeAppFile("ListChan.1", "[~+~]Mail\r\n");
        openWindow();
    }

    void clickTab(int index)
    {
        QTabBar *tabs = control<QTabWidget>("TN1")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
};

struct GuardedItem
{
    const char *name;
    // A function and not a ready string, so the text is encoded when a test asks for it, not while
    // the static table is being set up.
    std::string (*refusal)();
};

const GuardedItem kGuardedItems[] = {
    {"N3", stopFirstText}, {"N5", stopFirstText}, {"N1", stopFirstText},
    {"N2", stopFirstText}, {"N6", stopFirstText}, {"N14", stopScanFirstText},
};

TEST_F(ScanRefusalTest, GuardedMenuItemsAreRefusedWhileScanningAndPassWhenStopped)
{
    for (bool scanning : {true, false}) {
        if (scanning) {
            window->SBStartClick();
        } else {
            window->SBStopClick();
            // Once stopped, the commands get as far as their first question.
            prompter.inputAnswers = {std::nullopt};
            // The two Cancels and the one empty input serve all six items together; the check
            // after the loops fails if any of these questions was never asked.
            prompter.confirmAnswers = {ScriptedPrompter::Answer::Cancel,
                                       ScriptedPrompter::Answer::Cancel};
        }
        for (const GuardedItem &item : kGuardedItems) {
            SCOPED_TRACE(std::string(item.name) + (scanning ? " scanning" : " stopped"));
            // Boxes left from the item before would otherwise be compared with this item's text.
            prompter.shown.clear();
            control<QAction>(item.name)->trigger();
            const auto expected = scanning ? std::vector{item.refusal()} : std::vector<std::string>{};
            EXPECT_EQ(shownTexts(Kind::Information), expected);
        }
    }
    EXPECT_TRUE(prompter.inputAnswers.empty() && prompter.confirmAnswers.empty());
}

TEST_F(ScanRefusalTest, DoubleClickOnAChannelWhileScanningIsRefused)
{
    window->SBStartClick();
    auto *list = control<QListWidget>("ListChan");
    // The rectangle is in viewport coordinates, which is why both mouse events go to the viewport
    // and not to the list itself.
    const QRect firstLine = list->visualItemRect(list->item(0));
    // A user's double click begins with a press, which the list needs to see.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, firstLine.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, firstLine.center());
    EXPECT_EQ(shownTexts(Kind::Information), std::vector{stopFirstText()});
}

TEST_F(ScanRefusalTest, AboutCommandIsRefusedWhileScanning)
{
    window->SBStartClick();
    window->SpeedButton1Click();
    EXPECT_EQ(shownTexts(Kind::Information), std::vector{stopFirstText()});
}

TEST_F(ScanRefusalTest, SettingsTabWhileScanningIsRefusedAndWorkPageStays)
{
    window->SBStartClick();
    auto *pages = control<QTabWidget>("TN1");
    clickTab(1);
    EXPECT_EQ(shownTexts(Kind::Information), std::vector{stopFirstText()});
    EXPECT_EQ(pages->currentIndex(), 0);
    // The tab bar has a current index of its own, so a refusal that turned back only the page
    // would leave the wrong tab marked.
    EXPECT_EQ(pages->tabBar()->currentIndex(), 0);
    EXPECT_TRUE(pages->widget(0)->isVisible());
    EXPECT_FALSE(control<QTabWidget>("TN2")->isVisible());
}

TEST_F(ScanRefusalTest, PageChangeBySoftwareWhileScanningIsRefusedToo)
{
    window->SBStartClick();
    // No mouse event is involved here, so a guard that acted on tab clicks alone would let this
    // change through.
    control<QTabWidget>("TN1")->setCurrentIndex(1);
    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 0);
    EXPECT_EQ(shownTexts(Kind::Information), std::vector{stopFirstText()});
}

TEST_F(ScanRefusalTest, PagesChangeFreelyWhenStopped)
{
    auto *pages = control<QTabWidget>("TN1");
    clickTab(1);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(control<QTabWidget>("TN2")->isVisible());
    clickTab(0);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ScanRefusalTest, RefusalBoxStandsOverTheOldPage)
{
    auto *pages = control<QTabWidget>("TN1");
    // No page has index -1, so the final check also fails when no box was shown and the callback
    // never ran.
    int pageUnderBox = -1;
    prompter.whileInformationShown = [&] { pageUnderBox = pages->currentIndex(); };

    window->SBStartClick();
    clickTab(1);
    EXPECT_EQ(pageUnderBox, 0);
}

} // namespace
} // namespace zolvarin::test
