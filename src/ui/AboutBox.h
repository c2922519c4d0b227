#pragma once

#include <QDialog>

namespace zolvarin {

// The about box: the program's name, version and makers, a short note on what
// it does, and the folder in use. Created once, shown modally from the tool bar.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(const QString &dataFolder, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace zolvarin
