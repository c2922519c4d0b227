#include "settings/SharedFolder.h"

#include "model/ChannelListFiles.h"
#include "model/ChannelListMerge.h"
#include "platform/Encoding.h"
#include "platform/ScopedFileLock.h"
#include "platform/TextFile.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

#include <utility>

namespace zolvarin {
namespace {

constexpr const char *kLockFileName = "Zolvarin.lock";
// Not the scanner's lock, which is held for as long as it scans: this one is
// held only while a program reads or saves the two list files.
constexpr const char *kListLockFileName = "ListChan.lock";

std::string withoutSeparator(std::string folder)
{
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

SharedFolder::SharedFolder(std::string appDir, ChannelListStore &channels, SettingsControls &settings)
    : m_appDir(std::move(appDir)), m_channels(channels), m_settings(settings),
      m_lock(m_appDir + kLockFileName), m_status(m_appDir)
{
}

void SharedFolder::loadSettings()
{
    readSettings(true);
}

void SharedFolder::readSettings(bool atStart)
{
    const std::string path = SettingsFileName(m_appDir);
    const DiskStamp stamp = DiskStampOf(path);
    const IniFileText file(path);
    // Settings in use never fall back to their defaults for a read that
    // failed (at the start there are none to keep yet), and a file not read
    // through is read again at the next look.
    if (file.isComplete() || atStart)
        LoadSettings(m_appDir, file, m_settings);
    m_settingsStamp = file.isComplete() ? stamp : DiskStamp{};
}

void SharedFolder::loadChannelList()
{
    readBothLists([this] { Replace(m_channels, readFiles()); });
}

void SharedFolder::readBothLists(const std::function<void()> &read)
{
    const std::string lockFile = m_appDir + kListLockFileName;
    {
        const ScopedFileLock lock(lockFile, ScopedFileLock::Kind::Shared);
        read();
        // Read unlocked, where no program has saved yet or the lock file
        // cannot be opened. A save makes the lock file before it writes
        // anything: one that came in between left it, so read again under it.
        if (lock.isHeld() || !pathExists(lockFile))
            return;
    }
    const ScopedFileLock lock(lockFile, ScopedFileLock::Kind::Shared);
    read();
}

SharedFolder::ListStamps SharedFolder::listStamps() const
{
    return {DiskStampOf(m_appDir + "ListChan.1"), DiskStampOf(m_appDir + "ListChan.0")};
}

PlainChannelList SharedFolder::readFiles()
{
    // Stamped before reading: a save that comes in between is read again at
    // the next look, never missed. Files that cannot be read are looked at
    // again next time.
    const ListStamps stamps = listStamps();
    PlainChannelList files;
    LoadChannelList(files, m_appDir);
    m_listStamps = stamps;
    m_base = files;
    return files;
}

void SharedFolder::saveChannelList()
{
    // No other save comes between what this one takes in and what it writes,
    // nor between its write and its reading back of what it wrote: either
    // would be taken for known here and its changes lost at the next merge.
    const ScopedFileLock lock(m_appDir + kListLockFileName, ScopedFileLock::Kind::Exclusive);
    if (lock.isHeld())
        RemoveAbandonedSaves(m_appDir);
    try {
        takeInOtherSaves();
    } catch (const std::exception &) {
        // Files that cannot be read hold no change to take in; the save
        // itself reports what is wrong with them.
    }
    SaveChannelList(m_channels, m_appDir);
    try {
        readFiles();
    } catch (const std::exception &) {
        // Saved all the same; what was written is the best knowledge of them.
        m_base = CopyOf(m_channels);
    }
}

bool SharedFolder::hasUnsavedChannelChanges() const
{
    return !(CopyOf(m_channels) == m_base);
}

std::optional<std::string> SharedFolder::takeScanLock()
{
    const FolderLock::Attempt attempt = m_lock.take();
    if (attempt.held)
        return std::nullopt;
    const std::string folder = withoutSeparator(m_appDir);
    if (attempt.error != 0)
        return cp1251Text(u"Не удалось занять файл блокировки ") + m_lock.path()
               + cp1251Text(u" (ошибка ") + std::to_string(attempt.error)
               + cp1251Text(u"): сканирование не запущено.");
    const std::string who = attempt.holder > 0 ? cp1251Text(u"другая программа Zolvarin (PID ")
                                                     + std::to_string(attempt.holder) + ")"
                                               : cp1251Text(u"другая программа Zolvarin");
    return cp1251Text(u"Каналы папки ") + folder + cp1251Text(u" уже сканирует ") + who
           + cp1251Text(u". Сначала остановите её.");
}

void SharedFolder::releaseScanLock()
{
    m_lock.release();
}

void SharedFolder::recordRun(const RunOutcome &outcome)
{
    m_status.recordRun(outcome, QDateTime::currentDateTime());
}

void SharedFolder::recordNextCycle(std::optional<std::chrono::seconds> in)
{
    m_status.recordNextCycle(in ? std::optional(QDateTime::currentDateTime().addSecs(in->count()))
                                : std::nullopt);
}

void SharedFolder::catchUp()
{
    const bool everything = std::exchange(m_reloadAll, false);
    if (everything || DiskStampOf(SettingsFileName(m_appDir)) != m_settingsStamp)
        readSettings(false);
    if (!everything && listStamps() == m_listStamps)
        return;
    readBothLists([this] { takeInOtherSaves(); });
}

void SharedFolder::takeInOtherSaves()
{
    // A save always writes both files: one that is missing was removed, not
    // saved, and taking it in would drop every channel not changed here.
    const ListStamps stamps = listStamps();
    if (!stamps.names.exists || !stamps.definitions.exists)
        return;
    const PlainChannelList base = m_base;
    const PlainChannelList files = readFiles();
    if (!(files == base))
        Replace(m_channels, MergeChannelLists(base, CopyOf(m_channels), files));
}

} // namespace zolvarin
