/*
 * Builds the panel for one side of a channel, with two read-only count boxes above a file list
 * that the caller supplies, and wraps each box in a LineEditField so that its text can be written
 * through the TextField interface.
 */
#include "ui/FolderGroup.h"

#include "ui/Silver.h"
#include "ui/SortedFileList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

// Read-only, silver and passed over by the Tab key.
QLineEdit *countField(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    field->setFixedWidth(72);
    paintSilver(field, QPalette::Base);
    return field;
}

} // namespace

// The two field wrappers dereference the line edits, so the class must keep declaring the pointers
// above them: members are initialised in the order of declaration.
FolderGroup::FolderGroup(const QString &title, const Names &names, SortedFileList *fileList,
                         QWidget *parent)
    : QGroupBox(title, parent), m_countFiles(countField(names.countFiles, this)),
      m_countBytes(countField(names.countBytes, this)), m_fileList(fileList),
      m_countFilesField(*m_countFiles), m_countBytesField(*m_countBytes)
{
    setObjectName(names.group);
    paintSilver(this, QPalette::Window);

    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral(u"Файлов="), this));
    strip->addWidget(m_countFiles);
    strip->addSpacing(8);
    strip->addWidget(new QLabel(QStringLiteral(u"Кб= "), this));
    strip->addWidget(m_countBytes);
    strip->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(2);
    column->addLayout(strip);
    // Adding the list to the group's layout makes the group its parent, and the stretch gives it
    // all the spare height.
    column->addWidget(fileList, 1);
}

} // namespace zolvarin
