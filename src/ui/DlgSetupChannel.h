#pragma once

#include "model/ChannelDef.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zolvarin {

class Prompter;
class RadioGroup;
class TDlgSelDir;

// The channel setup dialog: a channel's name and everything its definition
// holds, with the folder picker for the two paths.
class TDlgSetupChannel : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgSetupChannel(Prompter &prompter, QWidget *parent = nullptr);

    // The picker of the two "..." buttons; it is created after this dialog.
    void setFolderPicker(TDlgSelDir &picker) { m_picker = &picker; }

    // Shows `name` and `definition` for editing. On OK both are replaced, the
    // name trimmed and the definition composed anew, and the result is true;
    // otherwise both stay as they were.
    bool EditChannel(std::string &name, std::string &definition);

    void SpeedButton1Click();
    void SpeedButton2Click();

    QLineEdit *Edit1;        // name
    QLineEdit *Edit6;        // mask
    RadioGroup *RadioGroup1; // mode
    QCheckBox *CheckBox1;    // overwrite
    QGroupBox *GroupBox1;    // "Откуда : "
    QLineEdit *Edit2;        // From folder
    QToolButton *SpeedButton1;
    QLineEdit *Edit3;     // From password
    QGroupBox *GroupBox2; // "Куда : "
    QLineEdit *Edit4;     // To folder
    QToolButton *SpeedButton2;
    QLineEdit *Edit5; // To password
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // OK closes the dialog only when every text can be stored as typed;
    // otherwise it says why and leaves the dialog open with what was typed.
    void accept() override;

private:
    void buildLayout();
    void showChannel(const std::string &name, const ChannelSetup &setup);
    bool readTyped();
    void pickInto(QLineEdit *pathField);

    Prompter &m_prompter;
    TDlgSelDir *m_picker = nullptr;
    // What OK confirmed, Windows-1251 and trimmed.
    std::string m_name;
    ChannelSetup m_setup;
};

} // namespace zolvarin
