#pragma once

#include <QDialog>

namespace zolvarin {

// The about box: the program's name, version and makers, and a short note on
// what it does. Created once, shown modally from the tool bar.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace zolvarin
