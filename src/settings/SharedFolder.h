#pragma once

#include "model/PlainChannelList.h"
#include "platform/DiskStamp.h"
#include "platform/FolderLock.h"
#include "scan/ScanPorts.h"
#include "settings/ScanStatusFile.h"

#include <functional>
#include <string>

namespace zolvarin {

class SettingsControls;

// The folder of the settings and the channel list files as every front end
// uses it, when other programs may open the same folder: one of them scans
// (it holds the folder's lock), the others may edit the channels and the
// settings meanwhile. The scanner takes in files that changed on disk before
// each cycle, and no save overwrites a list change it has not read. Every
// read and save of the two list files holds a short lock of their own.
class SharedFolder : public ScanFolder
{
public:
    // `appDir` ends with its separator (Windows-1251).
    SharedFolder(std::string appDir, ChannelListStore &channels, SettingsControls &settings);

    const std::string &appDir() const { return m_appDir; }
    // The file its scanner holds locked.
    const std::string &scanLockFile() const { return m_lock.path(); }

    // The start-up's reads: the settings into their controls, the channel
    // list into its store. Errors as LoadSettings and LoadChannelList raise.
    void loadSettings();
    void loadChannelList();

    // Writes both list files, having first taken in what another program
    // saved since this one last read or wrote them. Errors as SaveChannelList.
    void saveChannelList();
    // True when the list holds changes of this program's own not yet saved.
    bool hasUnsavedChannelChanges() const;

    std::optional<std::string> takeScanLock() override;
    // The same without a refusal's text: whether it is held, and who holds
    // it when another program does.
    FolderLock::Attempt tryScanLock() { return m_lock.take(); }
    void releaseScanLock() override;
    // Reads again each file that changed on disk since this program last read
    // or wrote it; a list change of this program's own not yet saved is kept.
    void catchUp() override;
    // Makes the next catch-up read every file, changed or not.
    void reloadAtNextCatchUp() { m_reloadAll = true; }
    // Into the folder's status file.
    void recordRun(const RunOutcome &outcome) override;
    void recordNextCycle(std::optional<std::chrono::seconds> in) override;

private:
    struct ListStamps
    {
        DiskStamp names;
        DiskStamp definitions;
        bool operator==(const ListStamps &) const = default;
    };

    void readSettings(bool atStart);
    // Runs `read` of the two list files so that it reads the names and the
    // definitions of one save, never those of two.
    void readBothLists(const std::function<void()> &read);
    ListStamps listStamps() const;
    // Merges into the list what another program saved since this one last
    // read or wrote the files.
    void takeInOtherSaves();
    // The files as they are now, and what is known of them from here on.
    PlainChannelList readFiles();

    std::string m_appDir;
    ChannelListStore &m_channels;
    SettingsControls &m_settings;
    FolderLock m_lock;
    ScanStatusFile m_status;
    // The lists as this program last read or wrote them.
    PlainChannelList m_base;
    ListStamps m_listStamps;
    DiskStamp m_settingsStamp;
    bool m_reloadAll = false;
};

} // namespace zolvarin
