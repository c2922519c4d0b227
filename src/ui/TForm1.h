#pragma once

#include "netdrive/FileAccess.h"
#include "scan/QtEventPump.h"
#include "scan/QtTimerSwitch.h"
#include "scan/ScanEngine.h"
#include "settings/SharedFolder.h"
#include "transfer/TransferContext.h"
#include "ui/MainWindowCollaborators.h"
#include "ui/WidgetPorts.h"
#include "ui/WindowChannelList.h"
#include "ui/WindowOptions.h"
#include "ui/WindowPeriodBox.h"
#include "ui/WindowScanDisplay.h"
#include "ui/WindowSettings.h"
#include "watch/InstantChannelsDriver.h"

#include <QMainWindow>

class QTabWidget;
class QTimer;

namespace zolvarin {

class ContextMenus;
class FolderGroup;
class GeneralPage;
class GuardedNotebook;
class StatusPanel;
class TAboutBox;
class TDlgCheckNetConnect;
class TDlgSelDir;
class TDlgSetupChannel;
class ToolPanel;
class WorkPage;

// The main window. It owns all state: the channel list, the option controls
// whose values are the settings, and every display of progress.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(MainWindowCollaborators collaborators, QWidget *parent = nullptr);

    // Start disables SBStart and Stop enables it again.
    bool isScanning() const;

    ChannelListStore &channelList() { return m_channelList; }
    ScanEngine &scanEngine() { return m_scan; }

    // What a sweep works with, and the two sides of the "Работа" page it
    // lists, counts and sums into.
    TransferContext transferContext();
    FolderGroup &fromSide() const;
    FolderGroup &toSide() const;

    // Start and Stop.
    void SBStartClick();
    void SBStopClick();

    // The channel list's commands.
    void N3Click();
    void N14Click();
    void N5Click();
    void N1Click();
    void N2Click();
    void N6Click();

    // The window's own commands.
    bool TN1Change(int newIndex);
    void SpinEdit1Exit();
    void CheckBox5Click();
    void CheckBox3Click();
    void N15Click();
    void SpeedButton1Click();

    // The activity log's commands.
    void EditNameOExit();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void N11Click();
    bool ShowLogSize();

    void Timer1Timer();

    // The close request: stops the scan and saves the channel list and the
    // settings. An error ends it and keeps the window open, its timer on.
    void FormCloseQuery();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Refusal { StopFirst, StopScanFirst };

    void buildLayout();
    void connectCommands();
    void placeCentred();
    void FormCreate();
    void showFullPeriod();
    int selectedChannel() const;
    int selectedDefinedChannel() const;
    void takeChosenLogFile(const QString &chosen);
    ScanWindow scanWindow();
    ScanServices scanServices();
    // The guard of every command that must not run during a scan or while a
    // channel run is under way: true, with the box that says so, then.
    bool refusedWhileScanning(Refusal refusal);

    MainWindowCollaborators m_collaborators;
    ToolPanel *m_toolPanel;
    GuardedNotebook *m_pages; // TN1
    WorkPage *m_workPage;
    QTabWidget *m_settingsPages; // TN2
    GeneralPage *m_generalPage;
    StatusPanel *m_statusPanel;
    ContextMenus *m_menus;
    QTimer *m_timer; // Timer1
    WindowChannelList m_channelList;
    LabelStatusLine m_statusLine;
    WindowOptions m_options;
    WindowSettings m_settings;
    SharedFolder m_folder;
    QtEventPump m_eventPump;
    QtTimerSwitch m_timerSwitch;
    WindowScanDisplay m_scanDisplay;
    WindowPeriodBox m_periodBox;
    FileAccess m_fileAccess;
    ScanEngine m_scan;
    InstantChannelsDriver m_instantChannels;
    TDlgSetupChannel *m_dlgSetupChannel = nullptr;
    TDlgCheckNetConnect *m_dlgCheckNetConnect = nullptr;
    TAboutBox *m_aboutBox = nullptr;
    TDlgSelDir *m_dlgSelDir = nullptr;
};

} // namespace zolvarin
