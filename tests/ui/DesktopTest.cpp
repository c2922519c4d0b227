#include "MainWindowFixture.h"

#include "platform/Encoding.h"
#include "settings/ProgramEnd.h"
#include "ui/QtPrompter.h"
#include "ui/ShutdownRequests.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

// On a desktop with a window manager: the real boxes, and what a user sees.
class DesktopTest : public MainWindowFixture
{
protected:
    // The message boxes on the screen.
    static int boxesShown()
    {
        int shown = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            shown += qobject_cast<QMessageBox *>(widget) && widget->isVisible();
        return shown;
    }
};

// A signal while boxes are open closes them with their negative answers,
// cuts the work short and ends the program after the close.
TEST_F(DesktopTest, ASignalClosesTheOpenBoxesAndEndsTheProgram)
{
    const struct
    {
        const char *name;
        const char *settings;
        bool readOnlySettings;
        bool closeByUser; // the box is the refusal of the user's close
        bool cutShort;    // the box stands in a cycle, which is cut short
        int exitStatus;
    } cases[] = {
        // The To folder is missing: the cycle ends in its error box.
        {"a cycle's error box", "[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n[ANY]\r\nAutoStart=1\r\n",
         false, false, false, 0},
        // Asked before the channel: the negative answer stops the cycle.
        {"the question before a channel",
         "[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n[ANY]\r\nAutoStart=1\r\nQBefore=1\r\n", false,
         false, true, 0},
        // The save fails again, and is reported on standard error.
        {"the refusal of a close", "[ANY]\r\nAutoStart=0\r\n", true, true, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *name : {"Zolvarin.ini", "ListChan.1", "ListChan.0", "log.txt"})
            fs::remove(appFilePath(name));
        fs::create_directories(appFilePath("in"));
        writeAppFile("in/f.txt", "f");
        writeAppFile("ListChan.1", "[~+~]mail\r\n");
        writeAppFile("ListChan.0", "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=" + appFilePath("in")
                                       + "; FromPsw=; ToAddr=" + appFilePath("missing")
                                       + "; ToPsw=;\r\n");
        writeAppFile("Zolvarin.ini", std::string(c.settings)
                                         + "YesProt=1\r\nNameProt=" + appFilePath("log.txt") + "\r\n");
        if (c.readOnlySettings)
            fs::permissions(settingsPath(), fs::perms::owner_read);
        clock.stepPerReading = 500;

        QtPrompter boxes;
        std::optional<int> exitStatus;
        QObject owner;
        ProgramEnd end(boxes, [&](int status) { exitStatus = status; });
        EndOnShutdownRequests(end, owner);
        openWindowWith(boxes);
        end.startupFinished(window->scanEngine(), [this] { window->FormCloseQuery(); });

        int mostBoxes = 0;
        bool signalled = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            mostBoxes = std::max(mostBoxes, boxesShown());
            if (!signalled && boxesShown() > 0) {
                signalled = true;
                std::raise(SIGTERM);
            }
        });
        watcher.start(20);
        if (c.closeByUser)
            QTimer::singleShot(0, window.get(), [this] { window->close(); });
        testing::internal::CaptureStderr();
        const bool ended = QTest::qWaitFor([&] { return exitStatus.has_value(); }, 20000);
        const std::string standardError = testing::internal::GetCapturedStderr();
        watcher.stop();

        EXPECT_TRUE(signalled) << "no box was shown";
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_EQ(exitStatus, c.exitStatus);
        EXPECT_EQ(mostBoxes, 1);
        EXPECT_TRUE(QTest::qWaitFor([] { return boxesShown() == 0; }, 5000)) << "a box stays open";
        EXPECT_TRUE(fs::exists(appFilePath("ListChan.0")));
        if (c.exitStatus == 0) {
            EXPECT_NE(readAppFile("Zolvarin.ini").find("DetailMessErr=0"), std::string::npos) << "saved";
            EXPECT_EQ(readAppFile("log.txt").ends_with(cp1251Text(u"С Т О П") + "\r\n"), c.cutShort);
        } else {
            EXPECT_NE(standardError.find("Unable to write to"), std::string::npos) << standardError;
        }
        window.reset();
    }
}

// Whether the text of every caption fits its control; the ones that do not,
// by name and text.
QStringList clippedCaptions(const QWidget &page)
{
    QStringList clipped;
    auto check = [&](const QWidget *control, const QString &text, int room) {
        // Spaces at the end show nothing.
        QString shown = text;
        while (shown.endsWith(QLatin1Char(' ')))
            shown.chop(1);
        const int needed = control->fontMetrics().horizontalAdvance(shown);
        if (needed > room)
            clipped.append(QStringLiteral("%1 \"%2\": %3 > %4")
                               .arg(control->objectName(), text)
                               .arg(needed)
                               .arg(room));
    };
    for (const QLabel *label : page.findChildren<QLabel *>()) {
        // A label that is made to cut its text says so by its size policy.
        if (!label->isVisible() || label->wordWrap()
            || label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;
        check(label, label->text(), label->contentsRect().width() - 2 * label->margin());
    }
    for (const QAbstractButton *button : page.findChildren<QAbstractButton *>()) {
        const bool isCheckBox = qobject_cast<const QCheckBox *>(button);
        if (!button->isVisible() || (!isCheckBox && !qobject_cast<const QRadioButton *>(button)))
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(
            isCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        check(button, button->text(), room.intersected(button->rect()).width());
    }
    for (const QGroupBox *group : page.findChildren<QGroupBox *>()) {
        if (!group->isVisible() || group->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        check(group, group->title(), title.intersected(group->rect()).width());
    }
    return clipped;
}

// At the restored size (546 x 470, or what the desktop's font needs beyond
// it) every page shows every caption whole. The pictures land in ZOLVARIN_SCREENSHOTS when it is set.
TEST_F(DesktopTest, EveryCaptionFitsAtTheRestoredSize)
{
    openWindow();
    window->resize(900, 700);
    QTest::qWait(100);
    window->N15Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->width() < 900; }, 5000));
    EXPECT_GE(window->width(), 546);
    EXPECT_GE(window->height(), 470);
    std::cout << "restored size " << window->width() << 'x' << window->height() << '\n';
    auto *pages = control<QTabWidget>("TN1");
    auto *settingsPages = control<QTabWidget>("TN2");
    const struct
    {
        const char *name;
        int page;
        int settingsPage;
    } views[] = {{"work", 0, 0}, {"settings-general", 1, 0}, {"settings-archive", 1, 1}};
    const QString screenshots = qEnvironmentVariable("ZOLVARIN_SCREENSHOTS");
    for (const auto &view : views) {
        SCOPED_TRACE(view.name);
        pages->setCurrentIndex(view.page);
        settingsPages->setCurrentIndex(view.settingsPage);
        ASSERT_EQ(pages->currentIndex(), view.page);
        QTest::qWait(100);
        if (!screenshots.isEmpty())
            window->grab().save(
                QDir(screenshots).filePath(QString::fromLatin1(view.name) + QStringLiteral(".png")));
        const QStringList clipped = clippedCaptions(*window);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace zolvarin::test
