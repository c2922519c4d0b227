#include "settings/SharedFolder.h"

#include "model/ChannelListFiles.h"
#include "model/ChannelListMerge.h"
#include "platform/Encoding.h"
#include "settings/SettingsFile.h"

#include <utility>

namespace zolvarin {
namespace {

constexpr const char *kLockFileName = "Zolvarin.lock";

std::string withoutSeparator(std::string folder)
{
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

SharedFolder::SharedFolder(std::string appDir, ChannelListStore &channels, SettingsControls &settings)
    : m_appDir(std::move(appDir)), m_channels(channels), m_settings(settings),
      m_lock(m_appDir + kLockFileName)
{
}

void SharedFolder::loadSettings()
{
    m_settingsStamp = DiskStampOf(SettingsFileName(m_appDir));
    LoadSettings(m_appDir, m_settings);
}

void SharedFolder::loadChannelList()
{
    const PlainChannelList files = readFiles();
    Replace(m_channels, files);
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

void SharedFolder::catchUp()
{
    const bool everything = std::exchange(m_reloadAll, false);
    if (everything || DiskStampOf(SettingsFileName(m_appDir)) != m_settingsStamp)
        loadSettings();
    if (!everything && listStamps() == m_listStamps)
        return;
    takeInOtherSaves();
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
