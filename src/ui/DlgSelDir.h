#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zolvarin {

// The folder picker: a drive box, the current folder in a label and the
// folder tree of the chosen drive, which shows the way from the drive's root
// down to the current folder and the folders in it. Its current folder is
// kept from one use to the next; at first it is the process's current folder.
class TDlgSelDir : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgSelDir(QWidget *parent = nullptr);

    // Shows the picker modally; true when the user confirms with OK.
    bool PickFolder();

    // The full path of the current folder: "/" for the file-system root,
    // otherwise without a trailing separator.
    QString currentFolder() const { return m_currentFolder; }
    void setCurrentFolder(const QString &folder);

    // The file-system root, the user's home folder and the mounted volumes.
    QComboBox *DriveCB1;
    QLabel *LabelDir;
    QTreeWidget *DirLB1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

private:
    void DriveCB1Change(int index);
    void DirLB1DblClick(QTreeWidgetItem *item);
    void showTree(const QString &drive);

    QString m_currentFolder;
};

} // namespace zolvarin
