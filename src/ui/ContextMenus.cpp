/*
 * Creates the main window's three context menus, their items and keys, and opens each menu where
 * its control was right-clicked. What an item does is not decided here: no action is connected,
 * and other code reaches the actions through the public pointers. The window is the parent of both
 * the menus and this object, so it deletes them all. The two stop items start disabled.
 */
#include "ui/ContextMenus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace zolvarin {
namespace {

// An empty key sequence leaves the item without a shortcut.
QAction *menuItem(QMenu *menu, const char *objectName, const QString &caption, QKeySequence key = {})
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(objectName));
    item->setShortcut(key);
    return item;
}

// Its key acts while the focus is in keyOwner or a control inside it.
QAction *keyedItem(QMenu *menu, QWidget *keyOwner, const char *objectName, const QString &caption,
                   Qt::Key key, Qt::ShortcutContext context)
{
    QAction *item = menuItem(menu, objectName, caption, QKeySequence(key));
    item->setShortcutContext(context);
    // The action stays owned by the menu, but its key is looked up by the widgets it has been
    // added to. In the menu alone, which is closed most of the time, the key would not act from
    // the list or the window.
    keyOwner->addAction(item);
    return item;
}

QMenu *namedMenu(QWidget *parent, const char *objectName)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

void openOnRightClick(QWidget *owner, QMenu *menu)
{
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the owner's own coordinates, while popup needs screen ones. The menu
    // is the connection's context object, so the connection ends with the menu and the captured
    // pointer is not used after it.
    QObject::connect(owner, &QWidget::customContextMenuRequested, menu,
                     [owner, menu](const QPoint &at) { menu->popup(owner->mapToGlobal(at)); });
}

} // namespace

ContextMenus::ContextMenus(QWidget *window, QWidget *channelList)
    : QObject(window), m_channelMenu(namedMenu(window, "PopupMenu1")),
      m_windowMenu(namedMenu(window, "PopupMenu2")), m_logMenu(namedMenu(window, "PopupMenu3"))
{
    openOnRightClick(channelList, m_channelMenu);
    // A right click on the channel list ends at the list's own menu. A child that ignores the
    // click passes it up to its parent, so it can open this one.
    openOnRightClick(window, m_windowMenu);

    constexpr auto inList = Qt::WidgetWithChildrenShortcut;
    QMenu *list = m_channelMenu;
    N3 = keyedItem(list, channelList, "N3", QStringLiteral(u"Проверить доступ по каналу"), Qt::Key_F3,
                   inList);
    N14 =
        keyedItem(list, channelList, "N14", QStringLiteral(u"Выполнить по каналу"), Qt::Key_F7, inList);
    N5 = keyedItem(list, channelList, "N5", QStringLiteral(u"Редактировать настройку канала"),
                   Qt::Key_F4, inList);
    N1 = keyedItem(list, channelList, "N1", QStringLiteral(u"Новый канал"), Qt::Key_F5, inList);
    list->addSeparator()->setObjectName(QStringLiteral("N8"));
    N9 = menuItem(list, "N9", QStringLiteral(u"Старт"));
    // The F2 here is only caption text; the key itself belongs to F21. If both actions held it and
    // were enabled, Qt would find the key ambiguous and trigger neither.
    N10 = menuItem(list, "N10", QStringLiteral(u"Стоп     (F2)"));
    N10->setEnabled(false);
    list->addSeparator()->setObjectName(QStringLiteral("N4"));
    N2 = keyedItem(list, channelList, "N2", QStringLiteral(u"Удалить Канал"), Qt::Key_F8, inList);
    N6 = menuItem(list, "N6", QStringLiteral(u"Удалить ВСЕ каналы"));
    list->addSeparator()->setObjectName(QStringLiteral("N7"));
    N15 = menuItem(list, "N15", QStringLiteral(u"Вернуть все размеры в исходное состояние"));

    F21 =
        keyedItem(m_windowMenu, window, "F21", QStringLiteral(u"Стоп"), Qt::Key_F2, Qt::WindowShortcut);
    F21->setEnabled(false);
    N16 = menuItem(m_windowMenu, "N16", QStringLiteral(u"Вернуть все размеры в исходное состояние"));

    N12 = menuItem(m_logMenu, "N12", QStringLiteral(u"Открыть протокол"));
    N13 = menuItem(m_logMenu, "N13", QStringLiteral(u"Выбрать имя файла-протокола"));
    N11 = menuItem(m_logMenu, "N11", QStringLiteral(u"Удалить файл протокола"));
}

void ContextMenus::attachLogMenu(const QList<QWidget *> &logControls)
{
    // All the controls share one menu. Attach each control once: a second call would add a second
    // connection and ask for the popup twice.
    for (QWidget *control : logControls)
        openOnRightClick(control, m_logMenu);
}

} // namespace zolvarin
