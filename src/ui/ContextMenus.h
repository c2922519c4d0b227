#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace zolvarin {

// The three context menus of the main window with their items. The items of
// PopupMenu1 that have a key also belong to the channel list, so their keys
// work only while the focus is there; F21's key works anywhere in the window.
class ContextMenus : public QObject
{
    Q_OBJECT

public:
    // channelList owns PopupMenu1, window owns PopupMenu2.
    ContextMenus(QWidget *window, QWidget *channelList);

    // Lets each of these controls open PopupMenu3 on a right click.
    void attachLogMenu(const QList<QWidget *> &logControls);

    QMenu *channelMenu() const { return m_channelMenu; } // PopupMenu1
    QMenu *windowMenu() const { return m_windowMenu; }   // PopupMenu2
    QMenu *logMenu() const { return m_logMenu; }         // PopupMenu3

    // PopupMenu1
    QAction *N3;
    QAction *N14;
    QAction *N5;
    QAction *N1;
    QAction *N9;
    QAction *N10;
    QAction *N2;
    QAction *N6;
    QAction *N15;
    // PopupMenu2
    QAction *F21;
    QAction *N16;
    // PopupMenu3
    QAction *N12;
    QAction *N13;
    QAction *N11;

private:
    QMenu *m_channelMenu;
    QMenu *m_windowMenu;
    QMenu *m_logMenu;
};

} // namespace zolvarin
