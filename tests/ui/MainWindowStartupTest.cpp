/*
 * Checks what the main window shows and holds right after it opens: the channel list read from its
 * two files, the clock and period displays, and the state left by a load that fails. Each test
 * prepares the program folder and the fake clock before calling openWindow, and then compares the
 * controls with the prepared data. The last test looks at the visible texts from the other side
 * and makes sure that channel definitions stay out of them.
 */
#include "MainWindowFixture.h"

#include "platform/Encoding.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

class MainWindowStartupTest : public MainWindowFixture
{
protected:
    QStringList channelNames() const
    {
        // Reads the rows in display order, so a comparison checks the order of the channels as
        // well as their names.
        QStringList names;
        auto *list = control<QListWidget>("ListChan");
        for (int row = 0; row < list->count(); ++row)
            names << list->item(row)->text();
        return names;
    }

    std::vector<bool> checkMarks() const
    {
        // Index for index the partner of channelNames: entry n is the tick of row n.
        std::vector<bool> marks;
        auto *list = control<QListWidget>("ListChan");
        for (int row = 0; row < list->count(); ++row)
            marks.push_back(list->item(row)->checkState() == Qt::Checked);
        return marks;
    }

    QString labelText(const char *name) const { return control<QLabel>(name)->text(); }
};

TEST_F(MainWindowStartupTest, LoadsTheChannelListBesideTheProgram)
{
    // Kept in Windows-1251, since the definition is later compared byte for byte, without any
    // conversion on the way.
    const std::string firstDefinition = cp1251Text(u"ТипРаботы=Копировать;Маска=*.*;");
    writeAppFile("ListChan.1", cp1251Text(u"[~+~]Почта\r\n[~-~]Отчёты\r\n[~+~]Сканы\r\n"));
    writeAppFile("ListChan.0", firstDefinition + "\r\nB\r\nC\r\n");
    openWindow();

    EXPECT_EQ(channelNames(), (QStringList{QStringLiteral(u"Почта"), QStringLiteral(u"Отчёты"),
                                           QStringLiteral(u"Сканы")}));
    // [~+~] gives a ticked row and [~-~] an unticked one, and neither mark remains in the name.
    EXPECT_EQ(checkMarks(), (std::vector{true, false, true}));
    // Asserted rather than expected, because the lines below read definitions 0 and 2.
    ASSERT_EQ(window->channelList().definitionCount(), 3);
    EXPECT_EQ(window->channelList().definition(0), firstDefinition);
    EXPECT_EQ(window->channelList().definition(2), "C");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowStartupTest, FillsTheDisplaysForAFullPeriod)
{
    // Set before the window opens, so the label can be checked at once without waiting for a timer
    // tick.
    clock.text = "12:00:01  01.02.2027";
    writeAppFile("Zolvarin.ini", "[TimeCycle]\r\nValueTime=5\r\n");
    openWindow();

    EXPECT_EQ(labelText("LabelTime"), QStringLiteral("12:00:01  01.02.2027"));
    EXPECT_EQ(labelText("LabelRemain"), QStringLiteral(u"5 [мин]  "));
    EXPECT_EQ(labelText("LabelInfoProcess"), QString());
    auto *gauge = control<QProgressBar>("GG1");
    // The stored 5 minutes become 5 * 60 = 300 seconds, and a full bar means that nothing of the
    // period has passed.
    EXPECT_EQ(gauge->maximum(), 300);
    EXPECT_EQ(gauge->value(), 300);
    EXPECT_EQ(control<QTabWidget>("TN1")->currentIndex(), 0);
    EXPECT_EQ(control<QTabWidget>("TN2")->currentIndex(), 0);
    auto *timer = control<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(window->isScanning());
}

TEST_F(MainWindowStartupTest, LoadErrorIsShownAndTheRestOfTheStartIsSkipped)
{
    writeAppFile("ListChan.1", "[~+~]Mail\r\n");
    // A folder in place of the definitions file cannot be read as a file.
    ASSERT_TRUE(std::filesystem::create_directory(folder.path("ListChan.0")));
    openWindow();

    EXPECT_EQ(shownTexts(Kind::Error), std::vector{"Cannot open file " + appDir() + "ListChan.0"});
    // After a complete start these labels hold the period, the time and an empty text. The
    // underscore in all three shows that the steps which fill them were not reached.
    EXPECT_EQ(labelText("LabelRemain"), QStringLiteral("_"));
    EXPECT_EQ(labelText("LabelTime"), QStringLiteral("_"));
    EXPECT_EQ(labelText("LabelInfoProcess"), QStringLiteral("_"));
    EXPECT_TRUE(control<QTimer>("Timer1")->isActive()) << "the timer ticks from the window's creation";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowStartupTest, DefinitionsAreNeverShownWhateverTheWindowSize)
{
    const std::string secret = "FromPassword=hunter2;";
    writeAppFile("ListChan.1", "[~+~]Mail\r\n");
    writeAppFile("ListChan.0", secret + "\r\n");
    openWindow();

    // Covers a middle, a large and a small size, as a resize could bring a control into view that
    // is hidden or out of reach at another size.
    for (const QSize size : {QSize(544, 470), QSize(1000, 740), QSize(300, 200)}) {
        window->resize(size);
        // Lets the pending resize and layout events run before the visibility of the widgets is
        // read.
        QApplication::processEvents();
        for (const QWidget *widget : window->findChildren<QWidget *>()) {
            // A hidden widget may hold the definition; the rule is about what can be seen.
            if (!widget->isVisible())
                continue;
            // Gathers the texts of the three kinds of control looked at here: labels, edit fields
            // and list rows.
            QStringList shown;
            if (auto *label = qobject_cast<const QLabel *>(widget))
                shown << label->text();
            if (auto *field = qobject_cast<const QLineEdit *>(widget))
                shown << field->text();
            if (auto *list = qobject_cast<const QListWidget *>(widget)) {
                for (int row = 0; row < list->count(); ++row)
                    shown << list->item(row)->text();
            }
            for (const QString &text : shown)
                EXPECT_FALSE(text.contains(QStringLiteral("hunter2")))
                    << widget->objectName().toStdString();
        }
    }
    // The definition must have been loaded all the same; otherwise the search above would pass
    // simply because there was nothing to show.
    EXPECT_EQ(window->channelList().definition(0), secret);
}

} // namespace
} // namespace zolvarin::test
