#pragma once

#include "ui/WidgetPorts.h"

#include <QGroupBox>

class QLineEdit;

namespace zolvarin {

class SortedFileList;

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
    FolderGroup(const QString &title, const Names &names, SortedFileList *fileList,
                QWidget *parent = nullptr);

    QLineEdit *countFiles() const { return m_countFiles; }
    QLineEdit *countBytes() const { return m_countBytes; }
    SortedFileList *fileList() const { return m_fileList; }

    // What a sweep writes its count and kilobyte total through.
    TextField &countFilesField() { return m_countFilesField; }
    TextField &countBytesField() { return m_countBytesField; }

private:
    QLineEdit *m_countFiles;
    QLineEdit *m_countBytes;
    SortedFileList *m_fileList;
    LineEditField m_countFilesField;
    LineEditField m_countBytesField;
};

} // namespace zolvarin
