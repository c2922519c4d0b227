/*
 * Opens the channel dialog on a name and a definition string, works its widgets while it is open,
 * and checks which strings and error boxes come out. The tests that open it go through edit(),
 * which hands the action over first and then waits in EditChannel until the dialog has closed, so
 * an action has to end with the dialog closed. Both strings are passed in and may be rewritten, so
 * a second edit() in one test starts from what the first one left. Error boxes are recorded by the
 * scripted prompter and read through errorTexts().
 */
#include "ui/DlgSetupChannel.h"
#include "WhileOpen.h"
#include "model/ChannelDef.h"
#include "platform/Encoding.h"
#include "support/ScriptedPrompter.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

class DlgSetupChannelTest : public testing::Test
{
protected:
    // The dialog is created after the main window, which sets every window's font.
    static void SetUpTestSuite()
    {
        // This runs before the first fixture object is built, so the dialog member already takes
        // its font from here.
        QFont windowFont = QApplication::font();
        windowFont.setPointSize(8);
        QApplication::setFont(windowFont);
    }

    // Opens the dialog on `name` and `definition` through EditChannel, lets
    // `action` act on it, and gives what EditChannel returned.
    bool edit(std::function<void()> action)
    {
        // The action must be handed over before the dialog opens, because EditChannel does not
        // return until it has closed.
        whileOpen(dialog, std::move(action));
        return dialog.EditChannel(name, definition);
    }

    // Clears first, since key clicks would add to the loaded text. Key clicks carry Latin-1
    // characters, so texts with Cyrillic or Chinese characters are put in with setText instead.
    void typeInto(QLineEdit *field, const QString &text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Keeps the order in which the boxes were shown and skips those of other kinds, so the size of
    // the result is the number of refusals.
    std::vector<std::string> errorTexts() const
    {
        std::vector<std::string> texts;
        for (const auto &box : prompter.shown) {
            if (box.kind == Kind::Error)
                texts.push_back(box.text);
        }
        return texts;
    }

    // Declared before the dialog, which is constructed with it and so must be destroyed first.
    ScriptedPrompter prompter;
    TDlgSetupChannel dialog{prompter};
    std::string name = "Mail";
    // A test that needs other contents assigns these two before it calls edit().
    std::string definition = DefaultChannelDef();
};

// The search is recursive, so for the whole dialog it also returns the labels inside the group
// boxes. The texts come in child order, which the exact list comparisons below rely on.
QStringList labelTexts(const QWidget &parent)
{
    QStringList texts;
    for (const QLabel *label : parent.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

TEST_F(DlgSetupChannelTest, HasTheDesignedFieldsLabelsAndButtons)
{
    // The dialog is not opened in this test, so these are the values its constructor leaves.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"Настройка канала"));
    EXPECT_EQ(dialog.size(), QSize(392, 285));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a fixed frame";
    EXPECT_EQ(dialog.Edit6->text(), QStringLiteral("*.*"));
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral(u"Откуда : "));
    EXPECT_EQ(dialog.GroupBox2->title(), QStringLiteral(u"Куда : "));
    EXPECT_EQ(dialog.GroupBox1->size(), QSize(185, 105));
    EXPECT_EQ(dialog.GroupBox2->size(), QSize(185, 105));
    EXPECT_EQ(dialog.RadioGroup1->title(), QStringLiteral(u"Режим канала : "));
    QStringList modes;
    for (const QRadioButton *mode : dialog.RadioGroup1->findChildren<QRadioButton *>())
        modes.append(mode->text());
    // The order matters: the index of the chosen button is what OK writes as ModeChan, so 0 is
    // copy, 1 is move and 2 is view.
    EXPECT_EQ(modes, (QStringList{QStringLiteral(u"Копирование"), QStringLiteral(u"Перенос"),
                                  QStringLiteral(u"Просмотр")}));
    EXPECT_EQ(dialog.CheckBox1->text(),
              QStringLiteral(u"Перезаписать файл, если есть с таким именем в \"Куда\""));
    // Checked with contains() because this list holds the labels of both group boxes as well.
    const QStringList labels = labelTexts(dialog);
    for (const QString &label : {QStringLiteral(u"Имя канала :"), QStringLiteral(u"Маска файлов = ")})
        EXPECT_TRUE(labels.contains(label)) << label.toStdString();
    EXPECT_EQ(labelTexts(*dialog.GroupBox1),
              (QStringList{QStringLiteral(u"Сетевой(локальный) путь :"),
                           QStringLiteral(u"Пароль доступа (если сеть) :")}));
    // The two password labels differ by one space: the first group has it before the colon, this
    // one does not.
    EXPECT_EQ(labelTexts(*dialog.GroupBox2),
              (QStringList{QStringLiteral(u"Сетевой(локальный) путь :"),
                           QStringLiteral(u"Пароль доступа (если сеть):")}));
    EXPECT_EQ(dialog.SpeedButton1->text(), QStringLiteral("..."));
    EXPECT_EQ(dialog.SpeedButton2->text(), QStringLiteral("..."));
    // Being the default button is what lets Return in a text field confirm the dialog.
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("Cancel"));
}

// displayText() is what the field draws, while text() would give the real characters. The typed
// text is checked apart from the loaded one because an echo mode can mask the one and still show
// the other.
TEST_F(DlgSetupChannelTest, PasswordsNeverShowInClear)
{
    // The values stand in the order of the written keys: mode, mask, overwrite, source path and
    // password, target path and password.
    definition = ComposeChannelDef({0, "*.*", false, "/in", "secret1", "/out", "secret2"});
    edit([&] {
        for (QLineEdit *password : {dialog.Edit3, dialog.Edit5}) {
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            EXPECT_FALSE(password->displayText().contains(QStringLiteral("secret")));
            typeInto(password, QStringLiteral("typed"));
            EXPECT_FALSE(password->displayText().contains(QStringLiteral("typed")));
        }
        EXPECT_EQ(dialog.Edit2->echoMode(), QLineEdit::Normal);
        dialog.OKBtn->click();
    });
    // OK writes the characters that were typed, not the mask characters on the screen.
    EXPECT_EQ(definition, "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=/in; FromPsw=typed; "
                          "ToAddr=/out; ToPsw=typed;");
}

TEST_F(DlgSetupChannelTest, TheDefaultDefinitionOpensAsAnEmptyViewChannel)
{
    // The fixture's strings are used untouched. The result is false because the action ends with
    // Cancel.
    EXPECT_FALSE(edit([&] {
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Mail"));
        EXPECT_EQ(dialog.RadioGroup1->itemIndex(), 2);
        EXPECT_EQ(dialog.Edit6->text(), QStringLiteral("*.*"));
        EXPECT_FALSE(dialog.CheckBox1->isChecked());
        for (const QLineEdit *field : {dialog.Edit2, dialog.Edit3, dialog.Edit4, dialog.Edit5})
            EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
        dialog.CancelBtn->click();
    }));
}

// One definition, what the widgets show for it, and what OK writes when nothing was edited. The
// last two can differ because some rules apply on reading and others on writing.
struct ReadAndWritten
{
    const char *what;
    std::string definition;
    int shownMode;
    QString shownMask;
    bool shownOverwrite;
    std::string written;
};

TEST_F(DlgSetupChannelTest, WhatIsShownAndWhatOkWritesBack)
{
    // In the first row the space after the 1 makes the mode show as 0, yet "ReWrite= 1 " still
    // ticks the box. In the second the empty mask stays empty on the screen and becomes *.* on OK.
    // In the third "a b " is shown with its last space and written as "a b", while Extra and Other
    // are gone.
    const ReadAndWritten cases[] = {
        {"mode 1 with a space before its ; shows and is written as copy",
         "ModeChan=1 ;Mask=*.txt;ReWrite= 1 ;", 0, QStringLiteral("*.txt"), true,
         "ModeChan=0;Mask=*.txt; ReWrite=1; FromAddr=; FromPsw=; ToAddr=; ToPsw=;"},
        {"a missing mask shows empty and is written as *.*", "ModeChan=1;ToAddr=/out;", 1, QString(),
         false, "ModeChan=1;Mask=*.*; ReWrite=0; FromAddr=; FromPsw=; ToAddr=/out; ToPsw=;"},
        {"anything beside the seven keys is dropped", "Extra=1;ModeChan=2;Mask=a b ;Other=x;", 2,
         QStringLiteral("a b "), false,
         "ModeChan=2;Mask=a b; ReWrite=0; FromAddr=; FromPsw=; ToAddr=; ToPsw=;"},
    };
    for (const ReadAndWritten &c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, since OK replaced it with the previous row's result.
        definition = c.definition;
        EXPECT_TRUE(edit([&] {
            EXPECT_EQ(dialog.RadioGroup1->itemIndex(), c.shownMode);
            EXPECT_EQ(dialog.Edit6->text(), c.shownMask);
            EXPECT_EQ(dialog.CheckBox1->isChecked(), c.shownOverwrite);
            dialog.OKBtn->click();
        }));
        EXPECT_EQ(definition, c.written);
    }
}

TEST_F(DlgSetupChannelTest, SpacesAroundEveryTextAreCutOnOk)
{
    EXPECT_TRUE(edit([&] {
        // Put in with setText because the letters are Cyrillic.
        dialog.Edit1->setText(QStringLiteral(u"  Почта  "));
        typeInto(dialog.Edit6, QStringLiteral("  *.txt  "));
        dialog.RadioGroup1->setItemIndex(1);
        dialog.CheckBox1->setChecked(true);
        typeInto(dialog.Edit2, QStringLiteral("  /in dir  "));
        typeInto(dialog.Edit3, QStringLiteral("  p w  "));
        typeInto(dialog.Edit4, QStringLiteral("  \\\\srv\\share  "));
        typeInto(dialog.Edit5, QStringLiteral("  q  "));
        // Return goes to a text field here, so this also covers confirming through the default
        // button.
        QTest::keyClick(dialog.Edit5, Qt::Key_Return);
    }));
    // The name comes back as Windows-1251 bytes. In the definition the outer spaces are gone but
    // those inside stay: "  p w  " is written as "p w".
    EXPECT_EQ(name, cp1251Text(u"Почта"));
    EXPECT_EQ(definition, "ModeChan=1;Mask=*.txt; ReWrite=1; FromAddr=/in dir; FromPsw=p w; "
                          "ToAddr=\\\\srv\\share; ToPsw=q;");

    // The second opening starts from the strings just written. Blank texts are cut to nothing,
    // after which the mask falls back to *.* while the name stays empty.
    EXPECT_TRUE(edit([&] {
        typeInto(dialog.Edit1, QStringLiteral("   "));
        typeInto(dialog.Edit6, QStringLiteral("   "));
        dialog.OKBtn->click();
    }));
    EXPECT_EQ(name, "") << "an empty name is accepted";
    EXPECT_EQ(definition, "ModeChan=1;Mask=*.*; ReWrite=1; FromAddr=/in dir; FromPsw=p w; "
                          "ToAddr=\\\\srv\\share; ToPsw=q;");
}

TEST_F(DlgSetupChannelTest, EveryWayButOkChangesNothing)
{
    // Every value here differs from what the action sets below (the texts become "changed", the
    // mode goes from 0 to 2 and overwrite from 1 to 0), so a single value that slipped through
    // would show.
    const std::string before = "ModeChan=0;Mask=*.txt; ReWrite=1; FromAddr=/a; FromPsw=b; "
                               "ToAddr=/c; ToPsw=d;";
    const std::pair<const char *, std::function<void(TDlgSetupChannel &)>> ways[] = {
        {"Cancel", [](TDlgSetupChannel &d) { d.CancelBtn->click(); }},
        {"Esc", [](TDlgSetupChannel &d) { QTest::keyClick(d.Edit1, Qt::Key_Escape); }},
        {"the window's close button", [](TDlgSetupChannel &d) { d.close(); }},
    };
    for (const auto &[way, closeIt] : ways) {
        SCOPED_TRACE(way);
        name = "Mail";
        definition = before;
        EXPECT_FALSE(edit([&] {
            for (QLineEdit *field :
                 {dialog.Edit1, dialog.Edit6, dialog.Edit2, dialog.Edit3, dialog.Edit4, dialog.Edit5})
                typeInto(field, QStringLiteral("changed"));
            dialog.RadioGroup1->setItemIndex(2);
            dialog.CheckBox1->setChecked(false);
            // Runs after all the edits, so each way of closing has changes to throw away.
            closeIt(dialog);
        }));
        EXPECT_EQ(name, "Mail");
        EXPECT_EQ(definition, before);
    }
    // Nothing typed in a cancelled opening shows up in the next one.
    edit([&] {
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Mail"));
        // The b is FromPsw in `before`, and the ticked box is its ReWrite=1; the last cancelled
        // opening had set "changed" and cleared the box.
        EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("b"));
        EXPECT_TRUE(dialog.CheckBox1->isChecked());
        dialog.CancelBtn->click();
    });
}

// A text that OK must refuse in one field. `field` is the widget's object name, used to find it.
// Every `typed` holds the word "secret", so the test can tell whether the message repeats what was
// typed.
struct Refused
{
    const char *field;
    QString label; // how the message names the field
    QString typed;
};

// Gives ten texts for each of the five definition fields and two for the name, 52 cases in all.
std::vector<Refused> refusedCases()
{
    const std::pair<const char *, QString> definitionFields[] = {
        {"Edit6", QStringLiteral(u"Маска файлов")},
        {"Edit2", QStringLiteral(u"Откуда: сетевой(локальный) путь")},
        {"Edit3", QStringLiteral(u"Откуда: пароль доступа")},
        {"Edit4", QStringLiteral(u"Куда: сетевой(локальный) путь")},
        {"Edit5", QStringLiteral(u"Куда: пароль доступа")},
    };
    const char *const keyTexts[] = {
        "ModeChan=", "Mask=", "ReWrite=", "FromAddr=", "FromPsw=", "ToAddr=", "ToPsw="};
    std::vector<Refused> cases;
    for (const auto &[field, label] : definitionFields) {
        // A key with its = inside a value would read as the start of another entry. It is refused
        // in the middle of a text too: "secretMask=x" fails although it does not begin with the
        // key.
        for (const char *keyText : keyTexts)
            cases.push_back(
                {field, label, QStringLiteral("secret") + QLatin1String(keyText) + QLatin1Char('x')});
        // A semicolon ends a value in the definition.
        cases.push_back({field, label, QStringLiteral("secret;x")});
        // This character has no code in Windows-1251.
        cases.push_back({field, label, QStringLiteral(u"secret\u4E2D")});
        // The line break stands at the very end, where spaces would simply be cut, and is still
        // refused.
        cases.push_back({field, label, QStringLiteral("secret\n")});
    }
    // The name is not part of the definition, but it is a line of a
    // Windows-1251 list file.
    const QString name = QStringLiteral(u"Имя канала");
    for (const QString &typed : {QStringLiteral(u"secret\u4E2D"), QStringLiteral("secret\rx")})
        cases.push_back({"Edit1", name, typed});
    return cases;
}

TEST_F(DlgSetupChannelTest, UnstorableTextsAreRefusedAndTheDialogStaysOpenWithThem)
{
    const std::string before = ComposeChannelDef({1, "*.txt", true, "/a", "b", "/c", "d"});
    for (const Refused &refused : refusedCases()) {
        SCOPED_TRACE(std::string(refused.field) + " " + refused.typed.toStdString());
        // The prompter keeps its boxes from one case to the next, so without this the count of one
        // below would hold for the first case alone.
        prompter.shown.clear();
        name = "Mail";
        definition = before;
        EXPECT_FALSE(edit([&] {
            auto *field = dialog.findChild<QLineEdit *>(QLatin1String(refused.field));
            // setText, because key clicks cannot bring in the line breaks and the Chinese
            // character.
            field->setText(refused.typed);
            dialog.OKBtn->click();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(field->text(), refused.typed);
            // A refusal must not reset the other fields, so Edit4 still holds the loaded /c unless
            // it is the field under test. Wrapping one side in std::string compares the characters
            // rather than the pointers.
            EXPECT_EQ(dialog.Edit4->text(),
                      refused.field == std::string("Edit4") ? refused.typed : QStringLiteral("/c"));
            const std::vector<std::string> errors = errorTexts();
            // An ASSERT would leave the action here and skip the Cancel click below, and the
            // dialog would stay open.
            if (errors.size() == 1) {
                // The prompter records Windows-1251 bytes, which are decoded before the search for
                // the Cyrillic label.
                const QString message = fromCp1251(errors[0]);
                EXPECT_TRUE(message.contains(QLatin1Char('"') + refused.label + QLatin1Char('"')))
                    << message.toStdString();
                EXPECT_FALSE(message.contains(QStringLiteral("secret"))) << "a typed text shown";
            } else {
                ADD_FAILURE() << errors.size() << " error boxes";
            }
            dialog.CancelBtn->click();
        }));
        EXPECT_EQ(name, "Mail");
        EXPECT_EQ(definition, before);
    }
}

TEST_F(DlgSetupChannelTest, ARefusedTextCanBeMendedAndConfirmed)
{
    EXPECT_TRUE(edit([&] {
        dialog.Edit3->setText(QStringLiteral("abcToPsw=x"));
        dialog.OKBtn->click();
        // Leaving the action early is harmless at this point: when this fails the dialog has
        // already closed.
        ASSERT_TRUE(dialog.isVisible());
        dialog.Edit3->setText(QStringLiteral("abcToPsw x"));
        dialog.OKBtn->click();
    }));
    // The one box comes from the first OK. Replacing the = with a space is enough for the text to
    // be accepted.
    EXPECT_EQ(errorTexts().size(), 1u);
    EXPECT_EQ(definition, "ModeChan=2;Mask=*.*; ReWrite=0; FromAddr=; FromPsw=abcToPsw x; "
                          "ToAddr=; ToPsw=;");
}

} // namespace
} // namespace zolvarin::test
