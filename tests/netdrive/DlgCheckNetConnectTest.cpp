/*
 * Tests the box that names the channel side being checked: its starting look, its growth with the
 * desktop font, its looping animation, and its part in a real access check. The first three tests
 * drive the box directly and dispatch Qt events themselves, since timers and window updates are
 * delivered only then. The last one runs CheckChannelAccess against a Samba server with a prompter
 * that records the box's state as each information message arrives, because by the time the check
 * returns the box is hidden again.
 */
#include "ui/DlgCheckNetConnect.h"
#include "SambaFixture.h"
#include "model/ChannelDef.h"
#include "platform/Encoding.h"
#include "scan/QtEventPump.h"
#include "ui/BusyAnimation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>

namespace zolvarin::test {
namespace {

// Waits, dispatching events, until the condition holds or two seconds pass.
template <typename Condition> bool eventually(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns without any
    // wait.
    while (!condition() && timer.elapsed() < 2000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    // Asked once more, so that a condition turned true by the last round of events counts even
    // though the time is up.
    return condition();
}

TEST(DlgCheckNetConnect, IsANonModalStayOnTopInfoBoxWithItsControls)
{
    TDlgCheckNetConnect box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Info"));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.size(), QSize(313, 164));
    EXPECT_EQ(box.GroupBox1->title(), QStringLiteral(u"Канал : "));
    EXPECT_EQ(box.BitBtn1->text(), QStringLiteral(u"Скрыть"));
    EXPECT_EQ(box.Animate1->size(), QSize(48, 45));
    EXPECT_FALSE(box.Animate1->isPlaying());

    box.showCheck("\"\xCA\xE0\xED\xE0\xEB\"", "text"); // "Канал" in Windows-1251
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Label2->text(), QStringLiteral(u"\"Канал\""));
    EXPECT_EQ(box.Label1->text(), QStringLiteral("text"));
    // Checked while the box is on screen: a child of a hidden window reports itself invisible
    // whatever its own state.
    EXPECT_FALSE(box.BitBtnOk->isVisible());
    EXPECT_FALSE(box.BitBtnCancel->isVisible());
    EXPECT_EQ(box.BitBtnOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.BitBtnCancel->text(), QStringLiteral("Cancel"));
}

TEST(DlgCheckNetConnect, TheChannelsNameShowsWholeInItsGroup)
{
    const QFont desktopFont = QApplication::font();
    for (const int pointSize : {8, desktopFont.pointSize(), 12}) {
        SCOPED_TRACE(pointSize);
        QFont font = desktopFont;
        font.setPointSize(pointSize);
        // Set for the whole application before the box is built, so the box lays itself out with
        // this font from the start.
        QApplication::setFont(font);
        TDlgCheckNetConnect box;
        box.showCheck("\"Mail to the branch office\"", "text");
        ASSERT_TRUE(eventually([&] { return box.Label2->isVisible(); }));

        // 313 by 164 is the size of the box as built; a larger font may make it grow, but no font
        // may bring it below that.
        EXPECT_GE(box.size().width(), 313);
        EXPECT_GE(box.size().height(), 164);
        const QRect inGroup = box.GroupBox1->contentsRect();
        EXPECT_TRUE(inGroup.contains(box.Label2->geometry())) << "the name sticks out of its group";
        for (const QWidget *control :
             {static_cast<QWidget *>(box.Label2), static_cast<QWidget *>(box.Label1),
              static_cast<QWidget *>(box.BitBtn1)})
            EXPECT_GE(control->height(), control->sizeHint().height())
                << control->objectName().toStdString() << " is clipped";
        EXPECT_GE(box.Label2->width(), box.Label2->sizeHint().width());
    }
    // The application font is shared by the tests that run later in this process, so it is put
    // back.
    QApplication::setFont(desktopFont);
}

TEST(DlgCheckNetConnect, TheAnimationLoopsUntilHideStopsIt)
{
    TDlgCheckNetConnect box;
    box.showCheck("x", "y");
    box.startAnimation();
    const int first = box.Animate1->frame();
    EXPECT_TRUE(eventually([&] { return box.Animate1->frame() != first; }));
    // The loop is shown in steps: the frame changes, reaches the one before the first, then
    // returns to the first. Adding FrameCount - 1 instead of subtracting 1 keeps the remainder
    // from going negative: with 8 frames and first at 0, the frame waited for is 7.
    EXPECT_TRUE(eventually([&] {
        return box.Animate1->frame()
               == (first + BusyAnimation::FrameCount - 1) % BusyAnimation::FrameCount;
    }));
    EXPECT_TRUE(eventually([&] { return box.Animate1->frame() == first; })) << "it loops";

    box.BitBtn1->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.Animate1->isPlaying());
}

// Notes what the box shows at the moment the "Ok" box comes up.
class SnapshotPrompter : public ScriptedPrompter
{
public:
    explicit SnapshotPrompter(TDlgCheckNetConnect &box) : m_box(box) {}
    void information(const std::string &text) override
    {
        ScriptedPrompter::information(text);
        // The state is copied at once, since the box goes on to the other side and is hidden
        // later.
        snapshots.push_back({m_box.isVisible(), m_box.Animate1->isPlaying(), m_box.Label1->text()});
    }
    struct Snapshot
    {
        bool visible;
        bool playing;
        QString label1;
    };
    std::vector<Snapshot> snapshots;

private:
    TDlgCheckNetConnect &m_box;
};

class DlgCheckNetConnectSamba : public SambaFixture
{};

TEST_F(DlgCheckNetConnectSamba, TheBoxShowsEachSideWhileItIsCheckedAndIsHiddenAfterwards)
{
    TDlgCheckNetConnect box;
    SnapshotPrompter snapshots(box);
    QtEventPump pump;
    AccessCheckTools tools{drives, snapshots, box, pump};
    const std::string share = server->uncPath();
    // Both sides name the same reachable share, so both checks can succeed and each brings up one
    // information box, "Откуда" first and "Куда" second.
    CheckChannelAccess(tools, "Channel",
                       ComposeChannelDef({0, "*.*", false, share, SambaServer::password, share,
                                          SambaServer::password}));

    ASSERT_EQ(snapshots.snapshots.size(), 2u);
    EXPECT_TRUE(snapshots.snapshots[0].visible);
    EXPECT_FALSE(snapshots.snapshots[0].playing) << "stopped before the Ok box";
    EXPECT_EQ(snapshots.snapshots[0].label1, QStringLiteral(u"Проверка доступа к каталогу \"Откуда\""));
    EXPECT_EQ(snapshots.snapshots[1].label1, QStringLiteral(u"Проверка доступа к каталогу \"Куда\""));
    EXPECT_EQ(box.Label2->text(), QStringLiteral("\"Channel\""));
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace zolvarin::test
