/*
 * Lets the user walk to a folder through a drive box and a tree that lists only the way down to
 * the current folder and that folder's direct subfolders. Choosing a drive and double-clicking a
 * line both end in setCurrentFolder, which stores the cleaned path and then brings the label, the
 * box and the tree into line with it. The choice is m_currentFolder, not the line that happens to
 * be selected. The drive list is read once, in the constructor.
 */
#include "ui/DlgSelDir.h"

#include "ui/AquaOnBlue.h"
#include "ui/DialogFrame.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

QStringList driveRoots()
{
    QStringList roots{QDir::rootPath(), QDir::homePath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // A container's bind-mounted files are volumes too, but hold no folders.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots.append(volume.rootPath());
    }
    roots.removeDuplicates();
    return roots;
}

// The drive whose tree holds `folder`: the longest root it lies under.
int driveOf(const QStringList &roots, const QString &folder)
{
    // Entry 0 is the fallback because driveRoots puts the file-system root first.
    int best = 0;
    for (int i = 0; i < roots.size(); ++i) {
        const QString &root = roots[i];
        // The added separator keeps "/mnt/ab" from counting as part of "/mnt/a". The root "/"
        // needs its own test, since "/" plus a separator would match no cleaned path.
        const bool under =
            folder == root || root == QDir::rootPath() || folder.startsWith(root + QLatin1Char('/'));
        // With the roots "/" and "/home/user", the folder "/home/user/docs" lies under both, and
        // the second wins with 10 characters against 1.
        if (under && root.size() > roots[best].size())
            best = i;
    }
    return best;
}

QPushButton *dialogButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    return button;
}

} // namespace

TDlgSelDir::TDlgSelDir(QWidget *parent)
    : QDialog(parent, kDialogFrame), DriveCB1(new QComboBox(this)), LabelDir(new QLabel(this)),
      DirLB1(new QTreeWidget(this)), OKBtn(dialogButton(QStringLiteral("OK"), QStringLiteral("OKBtn"))),
      CancelBtn(dialogButton(QStringLiteral("Cancel"), QStringLiteral("CancelBtn")))
{
    setObjectName(QStringLiteral("DlgSelDir"));
    setWindowTitle(QStringLiteral(u"Выбор каталога"));
    DriveCB1->setObjectName(QStringLiteral("DriveCB1"));
    LabelDir->setObjectName(QStringLiteral("LabelDir"));
    DirLB1->setObjectName(QStringLiteral("DirLB1"));

    DriveCB1->addItems(driveRoots());
    // The activated signal comes only from the user's own choice, so the setCurrentIndex call in
    // setCurrentFolder does not lead back into this slot.
    connect(DriveCB1, &QComboBox::activated, this, &TDlgSelDir::DriveCB1Change);

    // A long path is cut at the label's edge; the whole path is still the choice.
    paintAquaOnBlue(LabelDir);
    // Together with the ignored width policy this stops a long path from widening the dialog.
    LabelDir->setMinimumWidth(1);
    LabelDir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    DirLB1->setHeaderHidden(true);
    DirLB1->setColumnCount(1);
    // A double-click opens a folder: it becomes the current one.
    DirLB1->setExpandsOnDoubleClick(false);
    DirLB1->setItemsExpandable(false);
    DirLB1->setRootIsDecorated(false);
    connect(DirLB1, &QTreeWidget::itemDoubleClicked, this, &TDlgSelDir::DirLB1DblClick);

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout *buttons = centredButtonRow(OKBtn, CancelBtn);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);
    column->addWidget(DriveCB1);
    column->addWidget(LabelDir);
    column->addWidget(DirLB1, 1);
    column->addLayout(buttons);

    // The drive box must be filled by now, because setCurrentFolder looks the folder up among its
    // entries.
    setCurrentFolder(QDir::currentPath());
    fixDesignedSize(this, QSize(313, 335));
    centreOnScreen(this);
}

// Read anew at every opening: a folder made since the last one shows.
bool TDlgSelDir::PickFolder()
{
    setCurrentFolder(m_currentFolder);
    return exec() == QDialog::Accepted;
}

void TDlgSelDir::setCurrentFolder(const QString &folder)
{
    // A relative path is resolved against the process's current folder, and ".." parts are folded:
    // "/home/user/../tmp/" becomes "/home/tmp". Whether the folder exists is not checked.
    m_currentFolder = QDir::cleanPath(QDir(folder).absolutePath());
    LabelDir->setText(m_currentFolder);

    QStringList roots;
    for (int i = 0; i < DriveCB1->count(); ++i)
        roots.append(DriveCB1->itemText(i));
    // The box follows the folder: opening "/mnt/usb" from the tree of "/" switches to "/mnt/usb"
    // if that is listed, and the tree then starts there.
    DriveCB1->setCurrentIndex(driveOf(roots, m_currentFolder));
    showTree(DriveCB1->currentText());
}

void TDlgSelDir::DriveCB1Change(int index)
{
    setCurrentFolder(DriveCB1->itemText(index));
}

void TDlgSelDir::DirLB1DblClick(QTreeWidgetItem *item)
{
    // The path is taken out first, because showTree clears the tree and so deletes `item` before
    // this call returns.
    setCurrentFolder(item->data(0, Qt::UserRole).toString());
}

// The drive's root, each folder on the way down to the current one, and the
// folders in the current one, each line holding its full path.
void TDlgSelDir::showTree(const QString &drive)
{
    const QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto addLine = [](QTreeWidgetItem *line, const QString &text, const QString &path,
                      const QIcon &icon) {
        line->setText(0, text);
        line->setData(0, Qt::UserRole, path);
        line->setIcon(0, icon);
        return line;
    };

    DirLB1->clear();
    QTreeWidgetItem *current = addLine(new QTreeWidgetItem(DirLB1), drive, drive, openFolder);
    QString path = drive;
    // For the drive "/" and the folder "/home/user" this gives "home" and "user". When the folder
    // is the drive itself the list is empty and the root line stays the current one.
    const QStringList wayDown =
        m_currentFolder.mid(drive.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : wayDown) {
        current->setExpanded(true);
        path = QDir::cleanPath(path + QLatin1Char('/') + name);
        current = addLine(new QTreeWidgetItem(current), name, path, openFolder);
    }
    // Hidden folders are not asked for, and a folder that cannot be read gives an empty list, so
    // the current line simply has no children.
    const QStringList inside = QDir(m_currentFolder)
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString &name : inside)
        addLine(new QTreeWidgetItem(current), name,
                QDir::cleanPath(m_currentFolder + QLatin1Char('/') + name), closedFolder);
    current->setExpanded(true);
    DirLB1->setCurrentItem(current);
    DirLB1->scrollToItem(current);
}

} // namespace zolvarin
