#pragma once

#include <QGroupBox>

class QLineEdit;

namespace zolvarin {

// One side of a channel on the "Работа" page: the file and kilobyte counts in
// a strip above the folder's file list.
class FolderGroup : public QGroupBox
{
    Q_OBJECT

public:
    struct Names
    {
        QString group;      // GroupBox4, GroupBox3
        QString countFiles; // EditCountFileFrom, EditCountFileTo
        QString countBytes; // EditCountByteFrom, EditCountByteTo
    };

    // Takes ownership of fileList and places it below the counts.
    FolderGroup(const QString &title, const Names &names, QWidget *fileList,
                QWidget *parent = nullptr);

    QLineEdit *countFiles() const { return m_countFiles; }
    QLineEdit *countBytes() const { return m_countBytes; }

private:
    QLineEdit *m_countFiles;
    QLineEdit *m_countBytes;
};

} // namespace zolvarin
