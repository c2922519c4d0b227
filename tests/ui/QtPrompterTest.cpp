/*
 * Tests the real message and input boxes by playing the user. confirm and inputLine do not return
 * until their box is closed, so a test first arms whenBoxOpens with the action to perform and then
 * makes the call; the action runs from a timer while the box is open. Texts go in and come out as
 * Windows-1251 and are compared with the Unicode text in the box.
 */
#include "ui/QtPrompter.h"

#include "platform/Encoding.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zolvarin::test {
namespace {

// Acts on the next modal box as a user would, once it stands on the screen.
void whenBoxOpens(std::function<void(QWidget *)> act)
{
    // Allocated on the heap because it has to outlive this function, which returns before any box
    // is open.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            // The timer is retired before the action runs, so one call serves one box, even if the
            // action lets further events through. deleteLater is needed because the timer is still
            // emitting its signal.
            poll->deleteLater();
            poll->stop();
            act(box);
        }
    });
    poll->start();
}

void clickButton(QWidget *box, QMessageBox::StandardButton which)
{
    auto *messageBox = qobject_cast<QMessageBox *>(box);
    // Guards the cast: a box of another kind gives null, and the click below would then
    // dereference it.
    ASSERT_NE(messageBox, nullptr);
    messageBox->button(which)->click();
}

void pressEscape(QWidget *box)
{
    QTest::keyClick(box, Qt::Key_Escape);
}

struct ConfirmCase
{
    const char *name;
    Prompter::Buttons buttons;
    // Receives the open box and must close it, or the confirm call would not return.
    std::function<void(QWidget *)> user;
    Prompter::Answer expected;
};

TEST(QtPrompterTest, ConfirmationReturnsTheButtonAndClosingIsTheNegativeAnswer)
{
    const ConfirmCase cases[] = {
        {"OK", Prompter::Buttons::OkCancel, [](QWidget *b) { clickButton(b, QMessageBox::Ok); },
         Prompter::Answer::Ok},
        {"Cancel", Prompter::Buttons::OkCancel, [](QWidget *b) { clickButton(b, QMessageBox::Cancel); },
         Prompter::Answer::Cancel},
        {"Escape on OK/Cancel", Prompter::Buttons::OkCancel, pressEscape, Prompter::Answer::Cancel},
        {"Yes", Prompter::Buttons::YesNoCancel, [](QWidget *b) { clickButton(b, QMessageBox::Yes); },
         Prompter::Answer::Yes},
        {"No", Prompter::Buttons::YesNoCancel, [](QWidget *b) { clickButton(b, QMessageBox::No); },
         Prompter::Answer::No},
        {"closed", Prompter::Buttons::YesNoCancel, [](QWidget *b) { b->close(); },
         Prompter::Answer::Cancel},
    };
    QtPrompter prompter;
    for (const ConfirmCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString shownText;
        whenBoxOpens([&](QWidget *box) {
            // Read before the user's action, while the box is still open.
            shownText = qobject_cast<QMessageBox *>(box)->text();
            c.user(box);
        });
        // The question is passed as Windows-1251 bytes; the next check makes sure that the box
        // shows it as readable text.
        EXPECT_EQ(prompter.confirm("\xD3\xE4\xE0\xEB\xE8\xF2\xFC ?", c.buttons), c.expected);
        EXPECT_EQ(shownText, QStringLiteral(u"Удалить ?"));
    }
}

void typeAndAccept(QWidget *box, const QString &text)
{
    auto *field = box->findChild<QLineEdit *>();
    // Returning here leaves the dialog open and the waiting call with it, so a missing field shows
    // up as a reported failure followed by a hang.
    ASSERT_NE(field, nullptr);
    field->setText(text);
    box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

TEST(QtPrompterTest, InputLineGivesWindows1251OrNothingOnCancel)
{
    QtPrompter prompter;

    whenBoxOpens([](QWidget *box) { typeAndAccept(box, QStringLiteral(u"Новый канал")); });
    EXPECT_EQ(prompter.inputLine("Caption", "Prompt", ""), toCp1251(QStringLiteral(u"Новый канал")));

    whenBoxOpens(pressEscape);
    // Cancelling gives no value at all, not the offered default, so a caller can tell it from an
    // accepted text.
    EXPECT_EQ(prompter.inputLine("Caption", "Prompt", "kept"), std::nullopt);
}

TEST(QtPrompterTest, InputLineThatWindows1251CannotHoldIsRefusedAndAskedAgain)
{
    QtPrompter prompter;
    QString offeredAgain;
    // Three boxes follow one another within a single inputLine call: the input, the warning and
    // the input again. Each action closes its box and arms the next one before control returns to
    // the event loop.
    whenBoxOpens([&](QWidget *input) {
        // The Chinese characters have no place in Windows-1251, while the Cyrillic part has.
        typeAndAccept(input, QStringLiteral(u"канал 文件"));
        whenBoxOpens([&](QWidget *warning) {
            EXPECT_NE(qobject_cast<QMessageBox *>(warning), nullptr);
            pressEscape(warning);
            whenBoxOpens([&](QWidget *inputAgain) {
                offeredAgain = inputAgain->findChild<QLineEdit *>()->text();
                typeAndAccept(inputAgain, QStringLiteral(u"канал"));
            });
        });
    });
    EXPECT_EQ(prompter.inputLine("Caption", "Prompt", ""), toCp1251(QStringLiteral(u"канал")));
    // The second input must offer the refused text unchanged, so that the user can correct it and
    // need not type it again.
    EXPECT_EQ(offeredAgain, QStringLiteral(u"канал 文件"));
}

} // namespace
} // namespace zolvarin::test
