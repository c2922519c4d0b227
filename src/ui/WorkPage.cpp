/*
 * Lays the page out as two nested splitters: a horizontal one sets the channel group beside the
 * run group, and a vertical one inside the run group stacks the From folder over the To folder.
 * The groups are made without a parent and get one when they are added to a splitter. In each
 * splitter one pane has stretch 1 and the other 0, so setGroupSizes only needs the sizes of the
 * two panes that do not stretch.
 */
#include "ui/WorkPage.h"

#include "ui/FolderGroup.h"
#include "ui/SortedFileList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

// The navy bars between the groups; a group can be dragged down to a sliver
// but never collapsed out of sight.
QSplitter *navySplitter(const QString &objectName, Qt::Orientation orientation, int thickness,
                        QWidget *parent)
{
    auto *splitter = new QSplitter(orientation, parent);
    splitter->setObjectName(objectName);
    splitter->setHandleWidth(thickness);
    splitter->setChildrenCollapsible(false);
    // The selector confines the style to the handles; a bare rule would cascade into the groups
    // and lists inside the splitter.
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: navy; "
                                           "border: 1px outset #4040a0; }"));
    return splitter;
}

SortedFileList *fileList(const QString &objectName)
{
    auto *list = new SortedFileList;
    list->setObjectName(objectName);
    return list;
}

// An explicit minimum overrides the one the widget's own layout asks for. Without it a splitter
// that forbids collapsing would stop the drag at the layout's minimum.
QWidget *shrinkable(QWidget *widget)
{
    widget->setMinimumSize(1, 1);
    return widget;
}

} // namespace

// Members are initialised in the order the class declares them, so m_channelGroup must stay
// declared before m_listChan, which takes it as its parent.
WorkPage::WorkPage(QWidget *parent)
    : QWidget(parent), m_channelGroup(new QGroupBox(QStringLiteral(u"Список каналов : "))),
      m_listChan(new QListWidget(m_channelGroup)), m_channelRunGroup(new QGroupBox),
      m_fromGroup(new FolderGroup(QStringLiteral(u"Каталог \"Откуда:\"  "),
                                  {QStringLiteral("GroupBox4"), QStringLiteral("EditCountFileFrom"),
                                   QStringLiteral("EditCountByteFrom")},
                                  fileList(QStringLiteral("ListFrom")))),
      m_toGroup(new FolderGroup(QStringLiteral(u"Каталог  \"Куда:\"  "),
                                {QStringLiteral("GroupBox3"), QStringLiteral("EditCountFileTo"),
                                 QStringLiteral("EditCountByteTo")},
                                fileList(QStringLiteral("ListTo"))))
{
    m_channelGroup->setObjectName(QStringLiteral("GroupBox1"));
    m_listChan->setObjectName(QStringLiteral("ListChan"));
    auto *channelColumn = new QVBoxLayout(m_channelGroup);
    channelColumn->setContentsMargins(2, 2, 2, 2);
    channelColumn->addWidget(m_listChan);

    m_channelRunGroup->setObjectName(QStringLiteral("GroupBox2"));
    m_folders = navySplitter(QStringLiteral("Splitter2"), Qt::Vertical, 4, m_channelRunGroup);
    m_folders->addWidget(shrinkable(m_fromGroup));
    m_folders->addWidget(shrinkable(m_toGroup));
    // Extra height goes to the From group: from 200 and 171, a splitter that grows by 100 pixels
    // shows 300 and 171.
    m_folders->setStretchFactor(0, 1);
    m_folders->setStretchFactor(1, 0);
    m_folders->setSizes({200, 171});
    auto *foldersColumn = new QVBoxLayout(m_channelRunGroup);
    foldersColumn->setContentsMargins(2, 2, 2, 2);
    foldersColumn->addWidget(m_folders);

    m_sides = navySplitter(QStringLiteral("Splitter1"), Qt::Horizontal, 6, this);
    m_sides->addWidget(shrinkable(m_channelGroup));
    m_sides->addWidget(shrinkable(m_channelRunGroup));
    m_sides->setStretchFactor(0, 0);
    m_sides->setStretchFactor(1, 1);
    m_sides->setSizes({241, 297});

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_sides);
}

// The group without stretch keeps the size it is given whatever the window's
// size, and the stretching one takes what is left.
void WorkPage::setGroupSizes(int channelGroupWidth, int toGroupHeight)
{
    // setSizes takes a size for each pane, so the present size of the stretching pane is handed
    // back beside the new one.
    m_sides->setSizes({channelGroupWidth, m_sides->sizes().value(1)});
    m_folders->setSizes({m_folders->sizes().value(0), toGroupHeight});
}

} // namespace zolvarin
