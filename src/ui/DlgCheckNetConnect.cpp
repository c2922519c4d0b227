#include "ui/DlgCheckNetConnect.h"

#include "platform/Encoding.h"
#include "ui/BusyAnimation.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zolvarin {

namespace {

QPushButton *unseenButton(QDialog *box, const QString &text, QDialog::DialogCode result)
{
    auto *button = new QPushButton(text, box);
    button->setVisible(false);
    QObject::connect(button, &QPushButton::clicked, box, [box, result] { box->done(result); });
    return button;
}

} // namespace

TDlgCheckNetConnect::TDlgCheckNetConnect(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
      GroupBox1(new QGroupBox(QStringLiteral(u"Канал : "), this)),
      Label2(new QLabel(GroupBox1)),
      Label1(new QLabel(this)),
      Animate1(new BusyAnimation(this)),
      BitBtn1(new QPushButton(QStringLiteral(u"Скрыть"), this)),
      BitBtnOk(unseenButton(this, QStringLiteral("OK"), QDialog::Accepted)),
      BitBtnCancel(unseenButton(this, QStringLiteral("Cancel"), QDialog::Rejected))
{
    setObjectName(QStringLiteral("DlgCheckNetConnect"));
    setWindowTitle(QStringLiteral("Info"));
    setModal(false);
    setFixedSize(313, 164);

    Label2->setAlignment(Qt::AlignCenter);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(Label2);

    Label1->setAutoFillBackground(true);
    QPalette aquaOnBlue = Label1->palette();
    aquaOnBlue.setColor(QPalette::Window, Qt::blue);
    aquaOnBlue.setColor(QPalette::WindowText, Qt::cyan);
    Label1->setPalette(aquaOnBlue);

    Animate1->setFixedSize(48, 45);
    connect(BitBtn1, &QPushButton::clicked, this, &TDlgCheckNetConnect::BitBtn1Click);

    auto *column = new QVBoxLayout(this);
    column->addWidget(GroupBox1);
    column->addWidget(Label1);
    column->addWidget(Animate1, 0, Qt::AlignHCenter);
    column->addWidget(BitBtn1, 0, Qt::AlignHCenter);

    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Animate1->setObjectName(QStringLiteral("Animate1"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
}

void TDlgCheckNetConnect::showCheck(const std::string &channelText, const std::string &checkText)
{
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
    hide();
}

void TDlgCheckNetConnect::BitBtn1Click()
{
    stopAnimation();
    hide();
}

} // namespace zolvarin
