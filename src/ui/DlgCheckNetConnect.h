#pragma once

#include "netdrive/ChannelAccessCheck.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zolvarin {

class BusyAnimation;

// The access-check box: a stay-on-top, non-modal "Info" box that shows which
// channel and which of its folders is being checked while the connection is
// tried.
class TDlgCheckNetConnect : public QDialog, public AccessCheckBox
{
    Q_OBJECT

public:
    explicit TDlgCheckNetConnect(QWidget *parent = nullptr);

    void showCheck(const std::string &channelText, const std::string &checkText) override;
    void startAnimation() override;
    void stopAnimation() override;
    void hideBox() override;

    QGroupBox *GroupBox1;
    QLabel *Label2;
    QLabel *Label1;
    BusyAnimation *Animate1;
    QPushButton *BitBtn1;
    // Sit on the box unseen; nothing uses them.
    QPushButton *BitBtnOk;
    QPushButton *BitBtnCancel;

private:
    void BitBtn1Click();
};

} // namespace zolvarin
