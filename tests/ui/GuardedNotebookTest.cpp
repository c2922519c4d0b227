/*
 * Checks that a notebook asks its guard before changing page and stays where it is when the guard
 * refuses or throws. Each guard records its calls, so the tests also see how often it was asked.
 */
#include "ui/GuardedNotebook.h"

#include "platform/Error.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

// The three ways a guard can end; a throw must keep the page just as a refusal does.
enum class Verdict { Allow, Refuse, Throw };

struct Case
{
    const char *name;
    Verdict verdict;
    int pageAfter;
};

TEST(GuardedNotebookTest, PageChangesOnlyWhenTheGuardAllowsIt)
{
    const Case cases[] = {
        {"allowed", Verdict::Allow, 1},
        {"refused", Verdict::Refuse, 0},
        {"guard failed", Verdict::Throw, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedNotebook notebook;
        notebook.addTab(new QLabel(QStringLiteral("first")), QStringLiteral("First"));
        notebook.addTab(new QLabel(QStringLiteral("second")), QStringLiteral("Second"));
        std::vector<int> asked;
        notebook.setGuard([&](int newIndex) {
            asked.push_back(newIndex);
            EXPECT_EQ(notebook.currentIndex(), 0) << "the guard runs before the change";
            if (c.verdict == Verdict::Throw)
                throw Error("Unable to write to Zolvarin.ini");
            return c.verdict == Verdict::Allow;
        });
        notebook.show();

        // The guard's exception passes through setCurrentIndex to the caller.
        if (c.verdict == Verdict::Throw)
            EXPECT_THROW(notebook.setCurrentIndex(1), Error);
        else
            notebook.setCurrentIndex(1);

        // Asked exactly once, with the index of the wanted page.
        EXPECT_EQ(asked, std::vector{1});
        EXPECT_EQ(notebook.currentIndex(), c.pageAfter);
        // The tab bar has an index of its own, which could move although the page did not.
        EXPECT_EQ(notebook.tabBar()->currentIndex(), c.pageAfter);
        EXPECT_TRUE(notebook.widget(c.pageAfter)->isVisible());
    }
}

TEST(GuardedNotebookTest, AskingForTheCurrentPageDoesNotAskTheGuard)
{
    GuardedNotebook notebook;
    notebook.addTab(new QLabel, QStringLiteral("First"));
    notebook.addTab(new QLabel, QStringLiteral("Second"));
    int asked = 0;
    // This guard would agree, so the counter alone shows that it was not called.
    notebook.setGuard([&](int) { return ++asked, true; });
    notebook.setCurrentIndex(0);
    EXPECT_EQ(asked, 0);
}

} // namespace
} // namespace zolvarin::test
