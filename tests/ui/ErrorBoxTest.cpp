/*
 * Checks that an error thrown by a handler becomes one error box and goes no further. The first
 * test takes the route through the application's event delivery, the second calls runHandler
 * directly. The fixture swaps in a prompter that records boxes instead of showing them.
 */
#include "support/ScriptedPrompter.h"

#include "platform/Error.h"
#include "ui/HandlerErrors.h"
#include "ui/ZolvarinApplication.h"

#include <QEvent>

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

// A receiver whose handler fails on the first event it gets.
class FailingOnce : public QObject
{
public:
    explicit FailingOnce(std::string text) : m_text(std::move(text)) {}

    bool event(QEvent *event) override
    {
        // Other events take the normal path, so `handled` counts just the posted ones.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (++handled == 1)
            throw Error(m_text);
        return true;
    }

    int handled = 0;

private:
    std::string m_text;
};

// Puts a scripted prompter in the application's place for one test.
class ErrorBoxTest : public testing::Test
{
protected:
    void SetUp() override { application().setPrompter(prompter); }
    // The scripted prompter dies with the fixture, so the application must not keep it.
    void TearDown() override { application().setPrompter(original); }

    // The cast holds only if the test program created a ZolvarinApplication.
    static ZolvarinApplication &application() { return *static_cast<ZolvarinApplication *>(qApp); }

    ScriptedPrompter prompter;
    // Read while the fixture is constructed, before SetUp replaces it.
    Prompter &original = application().prompter();
};

TEST_F(ErrorBoxTest, ErrorEscapingAnEventHandlerIsShownAndTheEventLoopGoesOn)
{
    const std::string text = "Cannot create file /tmp/\xCF\xF0\xEE\xE1\xE0/ListChan.0";
    FailingOnce receiver(text);

    // The first event throws; the second proves that delivery continues.
    for (int posted = 0; posted < 2; ++posted)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&receiver, QEvent::User);

    EXPECT_EQ(receiver.handled, 2);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Error);
    EXPECT_EQ(prompter.shown[0].text, text);
}

TEST_F(ErrorBoxTest, HandlerRunGivesItsResultOrTheDefaultAfterTheErrorBox)
{
    EXPECT_TRUE(runHandler(prompter, [] { return true; }));
    EXPECT_TRUE(prompter.shown.empty());

    // The default for bool is false.
    EXPECT_FALSE(runHandler(prompter, []() -> bool { throw IoError(5); }));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Error);
    EXPECT_EQ(prompter.shown[0].text, "I/O error 5");
}

} // namespace
} // namespace zolvarin::test
