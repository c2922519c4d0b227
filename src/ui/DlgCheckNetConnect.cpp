/*
 * Shows the progress of an access check in a small box driven through the AccessCheckBox calls.
 * showCheck opens the box and sets its two texts, the animation calls start and stop the ring of
 * dots, and hideBox takes the box away. The box is not modal, so the user can also dismiss it with
 * its one visible button while the check goes on.
 */
#include "ui/DlgCheckNetConnect.h"

#include "platform/Encoding.h"
#include "ui/AquaOnBlue.h"
#include "ui/BusyAnimation.h"
#include "ui/DialogFrame.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zolvarin {

namespace {

// Hiding the button explicitly keeps it hidden when the box is shown; Qt would otherwise show it
// along with its parent.
QPushButton *unseenButton(QDialog *box, const QString &text, QDialog::DialogCode result)
{
    auto *button = new QPushButton(text, box);
    button->setVisible(false);
    QObject::connect(button, &QPushButton::clicked, box, [box, result] { box->done(result); });
    return button;
}

} // namespace

// Label2 is built inside GroupBox1, so GroupBox1 must stay declared before it in the class:
// members are initialised in the order of declaration.
TDlgCheckNetConnect::TDlgCheckNetConnect(QWidget *parent)
    : QDialog(parent, kDialogFrame | Qt::WindowStaysOnTopHint),
      GroupBox1(new QGroupBox(QStringLiteral(u"Канал : "), this)), Label2(new QLabel(GroupBox1)),
      Label1(new QLabel(this)), Animate1(new BusyAnimation(this)),
      BitBtn1(new QPushButton(QStringLiteral(u"Скрыть"), this)),
      BitBtnOk(unseenButton(this, QStringLiteral("OK"), QDialog::Accepted)),
      BitBtnCancel(unseenButton(this, QStringLiteral("Cancel"), QDialog::Rejected))
{
    setObjectName(QStringLiteral("DlgCheckNetConnect"));
    setWindowTitle(QStringLiteral("Info"));
    setModal(false);

    Label2->setAlignment(Qt::AlignCenter);
    auto *group = new QVBoxLayout(GroupBox1);
    group->setContentsMargins(4, 0, 4, 2);
    group->addWidget(Label2);

    paintAquaOnBlue(Label1);

    Animate1->setFixedSize(48, 45);
    connect(BitBtn1, &QPushButton::clicked, this, &TDlgCheckNetConnect::BitBtn1Click);

    // Tight enough that the designed size shows every control at its full
    // height; a larger desktop font makes the box grow instead of clipping.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);
    column->addWidget(GroupBox1);
    column->addWidget(Label1);
    column->addWidget(Animate1, 0, Qt::AlignHCenter);
    column->addWidget(BitBtn1, 0, Qt::AlignHCenter);

    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Animate1->setObjectName(QStringLiteral("Animate1"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Comes last because the minimum size is worked out from the filled layout; any earlier, the
    // controls not yet added would not count.
    fixDesignedSize(this, QSize(313, 164));
}

void TDlgCheckNetConnect::showCheck(const std::string &channelText, const std::string &checkText)
{
    // Also brings back a box the user has hidden, so the next folder checked makes it visible
    // again. Painting waits for events to be processed, so the texts set after this are still in
    // time for it.
    show();
    Label2->setText(fromCp1251(channelText));
    Label1->setText(fromCp1251(checkText));
}

void TDlgCheckNetConnect::startAnimation()
{
    Animate1->play();
}

void TDlgCheckNetConnect::stopAnimation()
{
    Animate1->stop();
}

void TDlgCheckNetConnect::hideBox()
{
    // Leaves the timer alone: the animation runs on unseen until stopAnimation is called.
    hide();
}

void TDlgCheckNetConnect::BitBtn1Click()
{
    // Stops the animation as well, since the user may dismiss the box before the check calls
    // stopAnimation. Only the box is affected; nothing tells the check to end.
    stopAnimation();
    hide();
}

} // namespace zolvarin
