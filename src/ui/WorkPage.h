#pragma once

#include <QWidget>

class QGroupBox;
class QListWidget;
class QSplitter;

namespace zolvarin {

class FolderGroup;

// The "Работа" page: the channel list on the left and, to its right, the
// From folder above the To folder.
class WorkPage : public QWidget
{
    Q_OBJECT

public:
    explicit WorkPage(QWidget *parent = nullptr);

    QListWidget *listChan() const { return m_listChan; }
    FolderGroup *fromGroup() const { return m_fromGroup; }
    FolderGroup *toGroup() const { return m_toGroup; }
    // GroupBox2: its caption names the channel being run.
    QGroupBox *channelRunGroup() const { return m_channelRunGroup; }

private:
    QGroupBox *m_channelGroup;
    QListWidget *m_listChan;
    QGroupBox *m_channelRunGroup;
    FolderGroup *m_fromGroup;
    FolderGroup *m_toGroup;
};

} // namespace zolvarin
