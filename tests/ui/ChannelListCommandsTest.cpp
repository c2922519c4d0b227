/*
 * Drives the channel list's commands through the real main window and checks the list in memory,
 * the selection, the texts shown and the files on disk. The fixture loads three channels from two
 * list files and then deletes those files, so a file found later was written by a command. Answers
 * to questions are queued in the prompter before the command that asks. A dialog is handled by a
 * callback that is set up before the call that opens it. Most results are compared as a whole with
 * the list that was loaded.
 */
#include "MainWindowFixture.h"
#include "WhileOpen.h"
#include "model/ChannelDef.h"
#include "platform/Encoding.h"
#include "ui/DlgCheckNetConnect.h"
#include "ui/DlgSetupChannel.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>

namespace zolvarin::test {
namespace {

using Answer = ScriptedPrompter::Answer;
using Kind = ScriptedPrompter::Shown::Kind;

class ChannelListCommandsTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The two files are paired by line: the second line here and the second line of ListChan.0
        // give {"two", false, "def2"}. The mark [~+~] loads as enabled and [~-~] as disabled. Both
        // files must be there before the window opens.
        writeAppFile("ListChan.1", "[~+~]one\r\n[~-~]two\r\n[~+~]three\r\n");
        writeAppFile("ListChan.0", "def1\r\ndef2\r\ndef3\r\n");
        openWindow();
        // What is on disk from here on is what the commands wrote.
        std::filesystem::remove(folder.path("ListChan.1"));
        std::filesystem::remove(folder.path("ListChan.0"));
    }

    QListWidget *listChan() const { return control<QListWidget>("ListChan"); }

    // Moves the focus and the selection together, unlike focusOnly().
    void select(int row) { listChan()->setCurrentRow(row); }

    // The keyboard focus on `row` with nothing selected.
    void focusOnly(int row)
    {
        // NoUpdate below leaves the selection as it is, so a row selected earlier has to be
        // cleared first.
        listChan()->clearSelection();
        listChan()->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(listChan()->currentRow(), row);
        ASSERT_TRUE(listChan()->selectedItems().isEmpty());
    }

    using Channels = std::vector<std::tuple<std::string, bool, std::string>>;

    // A snapshot of name, mark and definition in list order, taken from the store and not from the
    // widget's rows.
    Channels channels() const
    {
        Channels all;
        ChannelListStore &list = window->channelList();
        // Names and definitions are joined by index, so a difference in length is a failure in
        // whichever test takes the snapshot.
        EXPECT_EQ(list.nameCount(), list.definitionCount());
        for (int i = 0; i < list.nameCount(); ++i)
            all.emplace_back(list.name(i), list.isChecked(i), list.definition(i));
        return all;
    }

    // One file alone already counts as written, so a false result means that neither exists.
    bool listFilesWritten() const { return folder.exists("ListChan.1") || folder.exists("ListChan.0"); }

    TDlgSetupChannel &setupDialog() const { return *control<TDlgSetupChannel>("DlgSetupChannel"); }

    // What SetUp's two files load as. The two have to be changed together.
    const Channels initial{{"one", true, "def1"}, {"two", false, "def2"}, {"three", true, "def3"}};
};

TEST_F(ChannelListCommandsTest, NewChannelIsAddedTrimmedDisabledInViewModeAndSelected)
{
    // The spaces around the name must go and the one inside it must stay: "  new one  " is stored
    // as "new one".
    prompter.inputAnswers = {std::string("  new one  ")};
    window->N1Click();
    Channels expected = initial;
    expected.emplace_back("new one", false, DefaultChannelDef());
    EXPECT_EQ(channels(), expected);
    // The loaded channels hold rows 0 to 2, so the added one is row 3. It has to be both selected
    // and current, as the commands tell the two apart.
    EXPECT_EQ(listChan()->selectedItems(), QList{listChan()->item(3)});
    EXPECT_EQ(listChan()->currentRow(), 3);
    EXPECT_TRUE(listChan()->hasFocus());
    EXPECT_EQ(fromCp1251(prompter.shown.at(0).text), QStringLiteral(u"Введите строку"));

    // A name already there is added once more.
    prompter.inputAnswers = {std::string("one")};
    window->N1Click();
    // Three loaded channels, "new one" and a second "one" make five.
    EXPECT_EQ(channels().size(), 5u);
    EXPECT_FALSE(listFilesWritten());
}

TEST_F(ChannelListCommandsTest, NewChannelWithANameOfSpacesOrCancelledAddsNothing)
{
    // Only spaces, nothing at all, and a cancelled box, which is the answer without a value.
    prompter.inputAnswers = {std::string("    "), std::string(), std::nullopt};
    for (int i = 0; i < 3; ++i)
        window->N1Click();
    EXPECT_EQ(channels(), initial);
    // An empty queue shows that all three clicks really asked for a name.
    EXPECT_TRUE(prompter.inputAnswers.empty());
}

// A pasted "Почта\r[~+~]Evil" would come back after a restart as two
// channels, the second enabled, with every later definition shifted.
TEST_F(ChannelListCommandsTest, NewChannelWithALineBreakIsRefusedWithAMessage)
{
    // A break inside the name, one at its end and a CR LF pair. "Mail\n" has to be refused as
    // well, not quietly trimmed to "Mail".
    const std::string pasted[] = {cp1251Text(u"Почта\r[~+~]Evil"), "Mail\n", "a\r\nb"};
    for (const std::string &name : pasted)
        prompter.inputAnswers.push_back(name);
    for (std::size_t i = 0; i < std::size(pasted); ++i)
        window->N1Click();
    EXPECT_EQ(channels(), initial);
    const std::vector<std::string> refusals = shownTexts(Kind::Error);
    // One refusal for each pasted name, so none of them was dropped without a message.
    ASSERT_EQ(refusals.size(), std::size(pasted));
    for (const std::string &refusal : refusals)
        EXPECT_TRUE(fromCp1251(refusal).contains(QStringLiteral(u"перевод строки"))) << refusal;
}

TEST_F(ChannelListCommandsTest, DeleteAsksFirstAndWithoutASelectionDoesNothing)
{
    listChan()->clearSelection();
    // The answer is Ok, so it is the lack of a selection alone that keeps the list whole.
    prompter.confirmAnswers = {Answer::Ok};
    window->N2Click();
    // The question is asked even with nothing selected.
    EXPECT_EQ(shownTexts(Kind::Confirm), std::vector{cp1251Text(u"Удалить канал.  Вы уверены ?")});
    EXPECT_EQ(channels(), initial);

    focusOnly(1);
    prompter.confirmAnswers = {Answer::Ok};
    window->N2Click();
    EXPECT_EQ(channels(), initial) << "a row with only the focus was deleted";

    // Now a row is selected, and only the Cancel protects it.
    select(1);
    prompter.confirmAnswers = {Answer::Cancel};
    window->N2Click();
    EXPECT_EQ(channels(), initial);
    EXPECT_FALSE(listFilesWritten());
}

TEST_F(ChannelListCommandsTest, DeleteRemovesTheSelectedChannelAndLeavesNothingSelected)
{
    select(1);
    // One Ok for each of the two deletes. With the second one confirmed, only the empty selection
    // can stop it.
    prompter.confirmAnswers = {Answer::Ok, Answer::Ok};
    window->N2Click();
    EXPECT_EQ(channels(), (Channels{{"one", true, "def1"}, {"three", true, "def3"}}));
    EXPECT_TRUE(listChan()->selectedItems().isEmpty());

    // A second delete must not hit the channel that moved into the place.
    window->N2Click();
    // "three" has moved up to row 1, where "two" was, and must still be there.
    EXPECT_EQ(channels().size(), 2u);
    EXPECT_FALSE(listFilesWritten());
}

TEST_F(ChannelListCommandsTest, DeleteAllAsksTwiceAndDeletesOnlyOnTwoOks)
{
    // Each entry holds the answers in the order they are asked for and whether the list ends up
    // empty. The rounds share one list, so the round that deletes has to be the last.
    const std::vector<std::pair<std::deque<Answer>, bool>> answers = {
        {{Answer::Cancel}, false},
        {{Answer::Ok, Answer::Cancel}, false},
        {{Answer::Ok, Answer::Ok}, true},
    };
    for (const auto &[script, deletes] : answers) {
        // Cleared in each round, so that the count below covers this round only and the texts
        // after the loop are those of the last one.
        prompter.shown.clear();
        prompter.confirmAnswers = script;
        window->N6Click();
        EXPECT_EQ(channels().empty(), deletes);
        // As many boxes as answers: a Cancel to the first question must keep the second from being
        // asked.
        EXPECT_EQ(prompter.shown.size(), script.size());
    }
    EXPECT_EQ(shownTexts(Kind::Confirm),
              (std::vector{cp1251Text(u"Удалить ВСЕ каналы.  Вы уверены ?"),
                           cp1251Text(u"Последний раз спрашиваю. Удалить ВСЕ каналы ?")}));
    EXPECT_FALSE(listFilesWritten());
}

TEST_F(ChannelListCommandsTest, EditOnOkReplacesTheChannelKeepsItsMarkAndWritesBothFiles)
{
    select(0);
    // Set up before N5Click(), which opens the dialog.
    whileOpen(setupDialog(), [&] {
        EXPECT_EQ(setupDialog().Edit1->text(), QStringLiteral("one"));
        setupDialog().Edit1->setText(QStringLiteral(" renamed "));
        setupDialog().Edit2->setText(QStringLiteral("/in"));
        setupDialog().OKBtn->click();
    });
    window->N5Click();

    // Edit1 gives the name, trimmed from " renamed ", and Edit2 gives FromAddr. The mark is not
    // typed in here and stays true from the old channel.
    const Channels expected{{"renamed", true,
                             "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=/in; "
                             "FromPsw=; ToAddr=; ToPsw=;"},
                            {"two", false, "def2"},
                            {"three", true, "def3"}};
    EXPECT_EQ(channels(), expected);
    EXPECT_EQ(listChan()->selectedItems(), QList{listChan()->item(0)});
    // The whole list is written, so the two channels that were not edited must come out as they
    // were loaded.
    EXPECT_EQ(readAppFile("ListChan.1"), "[~+~]renamed\r\n[~-~]two\r\n[~+~]three\r\n");
    EXPECT_EQ(readAppFile("ListChan.0"), std::get<2>(expected[0]) + "\r\ndef2\r\ndef3\r\n");
}

TEST_F(ChannelListCommandsTest, EditCancelledOrWithoutASelectionChangesAndWritesNothing)
{
    select(1);
    whileOpen(setupDialog(), [&] {
        setupDialog().Edit1->setText(QStringLiteral("changed"));
        setupDialog().CancelBtn->click();
    });
    window->N5Click();

    focusOnly(2);
    failIfOpened(setupDialog());
    window->N5Click();
    // Lets waiting events run, so that a dialog opened with a delay would still be noticed.
    QCoreApplication::processEvents();

    EXPECT_EQ(channels(), initial);
    EXPECT_FALSE(listFilesWritten());
}

TEST_F(ChannelListCommandsTest, DoubleClickEditsTheChannelUnderThePointer)
{
    auto *list = listChan();
    // The rectangle is in the viewport's coordinates, which is why the mouse events below go to
    // the viewport and not to the list.
    const QPoint secondLine = list->visualItemRect(list->item(1)).center();
    whileOpen(setupDialog(), [&] {
        EXPECT_EQ(setupDialog().Edit1->text(), QStringLiteral("two"));
        setupDialog().CancelBtn->click();
    });
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, secondLine);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, secondLine);
    EXPECT_EQ(channels(), initial);
}

TEST_F(ChannelListCommandsTest, AccessCheckWithOnlyAFocusRowDoesNothing)
{
    // A share that cannot be reached: acting on it would show the network error.
    window->channelList().clearDefinitions();
    // One definition for each of the three names, as the names were left in place and the two are
    // paired by index.
    for (int i = 0; i < 3; ++i)
        window->channelList().addDefinition(
            ComposeChannelDef({0, "*.*", false, "\\\\127.0.0.1\\none", "", "/tmp", ""}));
    focusOnly(1);
    listChan()->setFocus();
    QTest::keyClick(listChan(), Qt::Key_F3);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(control<TDlgCheckNetConnect>("DlgCheckNetConnect")->isVisible());
}

TEST_F(ChannelListCommandsTest, EveryDialogAndBoxUsesTheWindowsFont)
{
    for (const char *dialog : {"DlgSetupChannel", "DlgCheckNetConnect", "DlgSelDir"}) {
        SCOPED_TRACE(dialog);
        EXPECT_EQ(control<QWidget>(dialog)->font(), window->font());
    }
    // Widgets that set no font of their own take the application's.
    EXPECT_EQ(QApplication::font(), window->font()) << "the message boxes";
    EXPECT_EQ(window->font().pointSize(), 8);
}

TEST_F(ChannelListCommandsTest, EveryDialogHasAFixedDialogFrameWithOnlyACloseButton)
{
    for (const char *dialog : {"DlgSetupChannel", "DlgCheckNetConnect", "DlgSelDir", "AboutBox"}) {
        SCOPED_TRACE(dialog);
        const QWidget *shown = control<QWidget>(dialog);
        const Qt::WindowFlags flags = shown->windowFlags();
        // The mask drops the hint bits, so that only the window type is compared.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        // Without the customising hint the window manager adds its own buttons.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        // The constant holds two bits, minimize and maximize. testFlag() would be true only with
        // both set, while this also catches a single one.
        EXPECT_FALSE(flags.testAnyFlags(Qt::WindowMinMaxButtonsHint));
        // Equal limits leave no other size to drag the dialog to.
        EXPECT_EQ(shown->minimumSize(), shown->maximumSize());
    }
}

} // namespace
} // namespace zolvarin::test
