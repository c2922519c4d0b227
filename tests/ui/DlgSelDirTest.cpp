/*
 * Checks the folder picker on real temporary folders: its current folder, the label, the tree and
 * the drive box must agree however the folder was chosen. A tree line is found by the full path
 * stored in it and opened with mouse events. PickFolder() returns only when the dialog is closed,
 * so each test first sets up a callback that acts while it is open. The last test joins the picker
 * to the channel setup dialog, whose path fields it fills.
 */
#include "ui/DlgSelDir.h"
#include "WhileOpen.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"
#include "ui/DlgSetupChannel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

class DlgSelDirTest : public testing::Test
{
protected:
    QString inTemp(const std::string &relative = {}) const
    {
        return QString::fromStdString(temp.path(relative));
    }

    // The line of the picker's tree that stands for `folder`.
    static QTreeWidgetItem *lineOf(const TDlgSelDir &picker, const QString &folder)
    {
        // Walks the whole tree and compares the stored full path, not the text shown, so folders
        // of the same name in different places are not confused. Gives nullptr when no line
        // matches.
        for (QTreeWidgetItemIterator line(picker.DirLB1); *line; ++line) {
            if ((*line)->data(0, Qt::UserRole).toString() == folder)
                return *line;
        }
        return nullptr;
    }

    // Opens `folder` with a double-click on its line, as a user would.
    static void doubleClick(TDlgSelDir &picker, const QString &folder)
    {
        QTreeWidgetItem *line = lineOf(picker, folder);
        // Leaves the helper before the missing line is used for its position.
        ASSERT_NE(line, nullptr) << "the tree does not show " << folder.toStdString();
        const QPoint centre = picker.DirLB1->visualItemRect(line).center();
        QTest::mousePress(picker.DirLB1->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(picker.DirLB1->viewport(), Qt::LeftButton, {}, centre);
    }

    TempFolder temp;
};

TEST_F(DlgSelDirTest, StartsInTheProcessCurrentFolderWithItsControls)
{
    temp.makeFolder("start");
    const QString previous = QDir::currentPath();
    // The picker reads the process's current folder while it is built, so the change has to come
    // before the constructor.
    ASSERT_TRUE(QDir::setCurrent(inTemp("start")));
    TDlgSelDir picker;
    // Put back before the first check, so the tests that follow do not start in a temporary folder
    // that is gone.
    QDir::setCurrent(previous);

    EXPECT_EQ(picker.windowTitle(), QStringLiteral(u"Выбор каталога"));
    EXPECT_EQ(picker.size(), QSize(313, 335));
    EXPECT_EQ(picker.minimumSize(), picker.maximumSize()) << "a fixed frame";
    EXPECT_EQ(picker.currentFolder(), inTemp("start"));
    EXPECT_EQ(picker.LabelDir->text(), inTemp("start"));
    EXPECT_TRUE(picker.OKBtn->isDefault());
    EXPECT_EQ(picker.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(picker.CancelBtn->text(), QStringLiteral("Cancel"));
}

TEST_F(DlgSelDirTest, DrivesAreTheRootTheHomeFolderAndTheMountedVolumes)
{
    TDlgSelDir picker;
    QStringList drives;
    for (int i = 0; i < picker.DriveCB1->count(); ++i)
        drives.append(picker.DriveCB1->itemText(i));
    EXPECT_EQ(drives.value(0), QStringLiteral("/"));
    // indexOf() gives -1 when the home folder is not listed, which the next line turns into a
    // failure.
    const int home = int(drives.indexOf(QDir::homePath()));
    ASSERT_GE(home, 0);
    for (const QString &drive : drives)
        EXPECT_TRUE(QFileInfo(drive).isDir()) << drive.toStdString();

    // Choosing a drive shows its folders and makes its root the current folder.
    for (const int drive : {home, 0}) {
        // Sent by hand, because changing the combo box's index from code does not emit
        // activated().
        emit picker.DriveCB1->activated(drive);
        EXPECT_EQ(picker.currentFolder(), drives[drive]);
        EXPECT_EQ(picker.LabelDir->text(), drives[drive]);
        EXPECT_EQ(picker.DirLB1->topLevelItem(0)->data(0, Qt::UserRole).toString(), drives[drive]);
    }
}

TEST_F(DlgSelDirTest, FoldersAreFullPathsWithoutATrailingSeparatorButTheRoot)
{
    temp.makeFolder("a/deep");
    temp.makeFolder("b");
    TDlgSelDir picker;
    // Each given form with the path it must become. A trailing "/" is dropped, "a/../b" becomes
    // "b", and "a//deep/." becomes "a/deep". The root keeps its "/", as nothing would be left
    // without it.
    const std::pair<QString, QString> forms[] = {
        {QStringLiteral("/"), QStringLiteral("/")},
        {inTemp("a") + QStringLiteral("/"), inTemp("a")},
        {inTemp("a") + QStringLiteral("/../b"), inTemp("b")},
        {inTemp("a") + QStringLiteral("//deep/."), inTemp("a/deep")},
    };
    for (const auto &[given, expected] : forms) {
        SCOPED_TRACE(given.toStdString());
        picker.setCurrentFolder(given);
        EXPECT_EQ(picker.currentFolder(), expected);
        EXPECT_EQ(picker.LabelDir->text(), expected);
    }

    // A folder opened in the tree must come out in the same form as one that was set from code.
    picker.setCurrentFolder(inTemp("a"));
    whileOpen(picker, [&] {
        doubleClick(picker, inTemp("a/deep"));
        EXPECT_EQ(picker.LabelDir->text(), inTemp("a/deep"));
        picker.OKBtn->click();
    });
    EXPECT_TRUE(picker.PickFolder());
    EXPECT_EQ(picker.currentFolder(), inTemp("a/deep"));
}

TEST_F(DlgSelDirTest, TheTreeShowsTheWayDownAndTheFoldersInTheCurrentOne)
{
    // The mixed case checks the order: by character codes "Beta" would come before "alpha", but
    // the tree must show "alpha" first. The hidden folder and the plain file must not appear.
    temp.makeFolder("way/down/Beta");
    temp.makeFolder("way/down/alpha");
    temp.makeFolder("way/down/.hidden");
    temp.write("way/down/file.txt", "not a folder");
    TDlgSelDir picker;
    picker.setCurrentFolder(inTemp("way/down"));

    QTreeWidgetItem *current = lineOf(picker, inTemp("way/down"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(picker.DirLB1->currentItem(), current);
    QStringList inside;
    for (int i = 0; i < current->childCount(); ++i)
        inside.append(current->child(i)->text(0));
    EXPECT_EQ(inside, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta")}));
    QStringList way;
    // Climbs from the current line to the top. Prepending turns the result round, so the first
    // entry is the drive and the last the current folder.
    for (QTreeWidgetItem *line = current; line; line = line->parent())
        way.prepend(line->data(0, Qt::UserRole).toString());
    EXPECT_EQ(way.first(), picker.DriveCB1->currentText());
    EXPECT_EQ(way.last(), inTemp("way/down"));
    EXPECT_TRUE(way.contains(inTemp("way")));
}

TEST_F(DlgSelDirTest, TheCurrentFolderIsKeptFromOneUseToTheNext)
{
    temp.makeFolder("kept/inner");
    TDlgSelDir picker;
    picker.setCurrentFolder(inTemp("kept"));
    whileOpen(picker, [&] {
        doubleClick(picker, inTemp("kept/inner"));
        picker.OKBtn->click();
    });
    ASSERT_TRUE(picker.PickFolder());

    // The same picker is opened again without setting a folder, so what it shows is what the first
    // use left behind.
    whileOpen(picker, [&] {
        EXPECT_EQ(picker.LabelDir->text(), inTemp("kept/inner"));
        picker.CancelBtn->click();
    });
    EXPECT_FALSE(picker.PickFolder());
    // Cancel keeps the folder of the last OK.
    EXPECT_EQ(picker.currentFolder(), inTemp("kept/inner"));
}

TEST_F(DlgSelDirTest, EveryOpeningReadsTheFolderAnew)
{
    temp.makeFolder("here/old");
    TDlgSelDir picker;
    picker.setCurrentFolder(inTemp("here"));
    whileOpen(picker, [&] { picker.CancelBtn->click(); });
    EXPECT_FALSE(picker.PickFolder());

    // Made between two openings of one picker. No folder is set again, so the opening itself has
    // to read the disk.
    temp.makeFolder("here/made-meanwhile");
    whileOpen(picker, [&] {
        EXPECT_NE(lineOf(picker, inTemp("here/made-meanwhile")), nullptr);
        EXPECT_NE(lineOf(picker, inTemp("here/old")), nullptr);
        picker.CancelBtn->click();
    });
    EXPECT_FALSE(picker.PickFolder());
}

TEST_F(DlgSelDirTest, TheSetupDialogsButtonsFillTheirPathFieldWholeAndOnlyOnOk)
{
    // Longer than the label can show.
    const std::string deep = "from-" + std::string(120, 'x') + "/" + std::string(80, 'y');
    // Two levels, of 125 and 80 characters, as file systems commonly limit a single name to 255.
    temp.makeFolder(deep);
    ScriptedPrompter prompter;
    TDlgSetupChannel dialog(prompter);
    TDlgSelDir picker;
    dialog.setFolderPicker(picker);
    picker.setCurrentFolder(inTemp(deep));
    // Makes sure that the path really is wider than the label, or the test would say nothing about
    // long paths.
    ASSERT_GT(picker.LabelDir->fontMetrics().horizontalAdvance(picker.currentFolder()),
              picker.LabelDir->width());

    // Known old values, so that a field left alone can be told from one that was filled or
    // emptied.
    dialog.Edit2->setText(QStringLiteral("/old/from"));
    dialog.Edit4->setText(QStringLiteral("/old/to"));
    whileOpen(picker, [&] { picker.OKBtn->click(); });
    dialog.SpeedButton1Click();
    EXPECT_EQ(dialog.Edit2->text(), inTemp(deep));

    // The picker still stands on the deep folder, so only the Cancel keeps it out of the field.
    whileOpen(picker, [&] { picker.CancelBtn->click(); });
    dialog.SpeedButton2Click();
    EXPECT_EQ(dialog.Edit4->text(), QStringLiteral("/old/to"));
    whileOpen(picker, [&] { picker.OKBtn->click(); });
    // Clicks the button itself this time, which also covers its connection to the handler.
    dialog.SpeedButton2->click();
    EXPECT_EQ(dialog.Edit4->text(), inTemp(deep));
}

} // namespace
} // namespace zolvarin::test
