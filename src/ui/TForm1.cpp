/*
 * Puts the main window together: its pages and panels, the adapters through which the scan engine
 * reads and changes them, and the connections from buttons, menu items and the timer to the
 * handlers. The constructor first builds the widgets, adapters and engine as members, then lays
 * out the window, connects the commands, starts the timer, runs FormCreate and creates the dialogs
 * last. Handlers connected here run through runHandler, which is given the window's prompter.
 */
#include "ui/TForm1.h"

#include "platform/Encoding.h"
#include "ui/AboutBox.h"
#include "ui/ArchivePage.h"
#include "ui/ContextMenus.h"
#include "ui/DialogFrame.h"
#include "ui/DlgCheckNetConnect.h"
#include "ui/DlgSelDir.h"
#include "ui/DlgSetupChannel.h"
#include "ui/FolderGroup.h"
#include "ui/GeneralPage.h"
#include "ui/GuardedNotebook.h"
#include "ui/HandlerErrors.h"
#include "ui/LogControls.h"
#include "ui/PeriodGroup.h"
#include "ui/SortedFileList.h"
#include "ui/StatusPanel.h"
#include "ui/ToolPanel.h"
#include "ui/WorkPage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zolvarin {

// Members are initialised in the order the class declares them, whatever the order written here.
// scanWindow() and scanServices() run while m_scan is being built and use the adapters, m_folder,
// m_eventPump and m_fileAccess, so these must stay declared before m_scan, and m_scan before
// m_instantChannels. The parameter has been moved from after the first step, which is why
// everything later reads m_collaborators.
TForm1::TForm1(MainWindowCollaborators collaborators, QWidget *parent)
    : QMainWindow(parent), m_collaborators(std::move(collaborators)), m_toolPanel(new ToolPanel),
      m_pages(new GuardedNotebook), m_workPage(new WorkPage), m_settingsPages(new QTabWidget),
      m_generalPage(new GeneralPage), m_statusPanel(new StatusPanel),
      m_menus(new ContextMenus(this, m_workPage->listChan())), m_timer(new QTimer(this)),
      m_channelList(*m_workPage->listChan()),
      m_statusLine(*m_statusPanel->labelInfoProcess(), *m_statusPanel->labelTime()),
      m_options(*m_generalPage), m_settings(*m_generalPage),
      m_folder(m_collaborators.appDir, m_channelList, m_settings), m_timerSwitch(*m_timer),
      m_scanDisplay({*this, *m_statusPanel, *m_workPage, *m_toolPanel, *m_menus, *m_pages}),
      m_periodBox(*m_generalPage->periodGroup()), m_scan(scanWindow(), scanServices()),
      m_instantChannels(m_channelList, m_options, m_collaborators.clock, m_scan,
                        m_fileAccess.settleLooks(), m_collaborators.prompter,
                        m_collaborators.shareWatchProgram)
{
    // The setting is read whenever the function is called, not copied once, so a later change of
    // it counts.
    m_fileAccess.settleLooks().readSettleTimeFrom(
        [this] { return std::chrono::seconds(m_settings.settleSeconds()); });
    setWindowTitle(QStringLiteral("Zolvarin"));
    // The window's font is every dialog's and every box's too.
    QFont smallFont = QApplication::font();
    // Done before placeCentred asks for the minimum size, which depends on the font.
    smallFont.setPointSize(8);
    QApplication::setFont(smallFont);
    buildLayout();
    connectCommands();
    placeCentred();

    // Timer1 ticks from the window's creation on, also when the start-up fails.
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    m_timer->start();

    // The dialog pointers are still null while FormCreate runs, so nothing it calls may use them.
    FormCreate();
    // The dialogs come after the main window, created once and reused.
    m_dlgSetupChannel = new TDlgSetupChannel(m_collaborators.prompter, this);
    m_dlgCheckNetConnect = new TDlgCheckNetConnect(this);
    m_aboutBox = new TAboutBox(fromCp1251(m_collaborators.appDir), this);
    m_dlgSelDir = new TDlgSelDir(this);
    // Both dialogs must exist by now, as one is handed to the other.
    m_dlgSetupChannel->setFolderPicker(*m_dlgSelDir);
}

TransferContext TForm1::transferContext()
{
    // The values are matched by position, so their order has to follow TransferContext.
    return {m_fileAccess.fileSystem(), m_collaborators.clock, m_statusLine,      m_eventPump,
            m_options,                 m_scan.leftovers(),    m_scan.passedOver()};
}

// Called from the constructor's member list, so it may use only members declared before m_scan.
// The last two entries are the source and target sides, each with its file list, file count and
// byte count.
ScanWindow TForm1::scanWindow()
{
    FolderGroup &from = fromSide();
    FolderGroup &to = toSide();
    return {m_channelList,
            m_options,
            m_statusLine,
            m_scanDisplay,
            m_periodBox,
            m_timerSwitch,
            {*from.fileList(), from.countFilesField(), from.countBytesField()},
            {*to.fileList(), to.countFilesField(), to.countBytesField()}};
}

ScanServices TForm1::scanServices()
{
    // Also called before m_scan exists, under the same limit as scanWindow(). The event pump fills
    // two places of ScanServices. The choice about share transfers goes in as a function, read
    // when it is called, while the program's path is encoded once, here, in the form the file
    // system uses.
    return {m_collaborators.prompter,  m_collaborators.clock,    m_eventPump, m_eventPump,
            m_fileAccess.fileSystem(), m_fileAccess.netDrives(), m_folder,
            m_fileAccess.shareCopies([this] { return m_settings.shareTransfers(); },
                                     QFile::encodeName(m_collaborators.shareWatchProgram).toStdString()),
            m_fileAccess.localCopyThreads()};
}

FolderGroup &TForm1::fromSide() const
{
    return *m_workPage->fromGroup();
}

FolderGroup &TForm1::toSide() const
{
    return *m_workPage->toGroup();
}

// The constructor made most widgets without a parent. Here each of them goes into a tab or a
// layout, and setCentralWidget then hands the whole tree to the window, which deletes it. A new
// widget left out of this tree would need a parent of its own.
void TForm1::buildLayout()
{
    m_pages->setObjectName(QStringLiteral("TN1"));
    m_pages->addTab(m_workPage, QStringLiteral(u"Работа"));
    m_pages->addTab(m_settingsPages, QStringLiteral(u"Настройка"));

    m_settingsPages->setObjectName(QStringLiteral("TN2"));
    // The options never shrink below their captions: where the desktop's
    // font is wider than the design's, the window is wider instead.
    m_settingsPages->addTab(m_generalPage, QStringLiteral(u"Общие"));
    m_settingsPages->addTab(new ArchivePage, QStringLiteral(u"Архивация"));

    auto *body = new QFrame;
    body->setObjectName(QStringLiteral("Panel2"));
    body->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(1, 1, 1, 1);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(m_toolPanel);
    // Only the pages have a stretch factor, so they take the extra height while the tool panel
    // keeps its own; body and the status panel share the client area in the same way.
    bodyColumn->addWidget(m_pages, 1);

    auto *client = new QWidget;
    auto *clientColumn = new QVBoxLayout(client);
    clientColumn->setContentsMargins(0, 0, 0, 0);
    clientColumn->setSpacing(0);
    clientColumn->addWidget(body, 1);
    clientColumn->addWidget(m_statusPanel);
    setCentralWidget(client);

    m_menus->attachLogMenu(m_generalPage->logControls()->menuOwners());
}

void TForm1::connectCommands()
{
    const ContextMenus &menus = *m_menus;
    // Turns a handler into a function without arguments. Qt drops signal arguments the receiver
    // does not take, so this one form serves button clicks, menu items, the double click with its
    // list item and the timer. The function returned holds just the window and the handler's
    // pointer, so it can outlive these local helpers.
    auto handled = [this](void (TForm1::*handler)()) {
        return [this, handler] { runHandler(m_collaborators.prompter, [&] { (this->*handler)(); }); };
    };
    auto onClick = [this, handled](QToolButton *button, void (TForm1::*handler)()) {
        connect(button, &QToolButton::clicked, this, handled(handler));
    };
    auto onItem = [this, handled](QAction *item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this, handled(handler));
    };

    onClick(m_toolPanel->startButton(), &TForm1::SBStartClick);
    onItem(menus.N9, &TForm1::SBStartClick);
    onClick(m_toolPanel->stopButton(), &TForm1::SBStopClick);
    onItem(menus.N10, &TForm1::SBStopClick);
    onItem(menus.F21, &TForm1::SBStopClick);
    onClick(m_toolPanel->aboutButton(), &TForm1::SpeedButton1Click);

    onItem(menus.N3, &TForm1::N3Click);
    onItem(menus.N14, &TForm1::N14Click);
    onItem(menus.N5, &TForm1::N5Click);
    onItem(menus.N1, &TForm1::N1Click);
    onItem(menus.N2, &TForm1::N2Click);
    onItem(menus.N6, &TForm1::N6Click);
    onItem(menus.N15, &TForm1::N15Click);
    onItem(menus.N16, &TForm1::N15Click);
    connect(m_workPage->listChan(), &QListWidget::itemDoubleClicked, this, handled(&TForm1::N5Click));

    const LogControls &log = *m_generalPage->logControls();
    onClick(log.openButton(), &TForm1::SpeedButton3Click);
    onItem(menus.N12, &TForm1::SpeedButton3Click);
    onClick(log.chooseButton(), &TForm1::SpeedButton2Click);
    onItem(menus.N13, &TForm1::SpeedButton2Click);
    onItem(menus.N11, &TForm1::N11Click);
    // Qt sends editingFinished on Enter as well as when the field loses focus, so the handler can
    // run while the user is still in the field.
    connect(log.nameField(), &QLineEdit::editingFinished, this, handled(&TForm1::EditNameOExit));

    // Unlike toggled, clicked is not sent when code sets the box with setChecked, so only the
    // user's own clicks run this handler and the next one.
    connect(m_generalPage->checkBox(Option::YesStopIfError), &QCheckBox::clicked, this,
            handled(&TForm1::CheckBox5Click));
    connect(log.logSwitch(), &QCheckBox::clicked, this, handled(&TForm1::CheckBox3Click));
    // Seen before the field's own focus handling, which would quietly put
    // back the last valid value.
    m_generalPage->periodGroup()->periodValue()->installEventFilter(this);

    // A page change that ends in an error is refused.
    m_pages->setGuard([this](int newIndex) {
        return runHandler(m_collaborators.prompter, [&] { return TN1Change(newIndex); });
    });
    // Connected before the constructor starts the timer, so the first tick already reaches the
    // handler.
    connect(m_timer, &QTimer::timeout, this, handled(&TForm1::Timer1Timer));
}

void TForm1::placeCentred()
{
    // expandedTo takes the larger value in each direction: a minimum of 600 by 400 gives a window
    // of 600 by 470. The layout has to be complete by now, or the minimum would be too small.
    resize(QSize(544, 470).expandedTo(minimumSizeHint()));
    centreOnScreen(this);
}

} // namespace zolvarin
