#include "settings/DataFolder.h"

#include "platform/Encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin {
namespace {

bool holdsOurFiles(const QString &folder)
{
    const QDir dir(folder);
    return QFileInfo::exists(dir.filePath(QStringLiteral("Zolvarin.ini")))
           || QFileInfo::exists(dir.filePath(QStringLiteral("ListChan.1")));
}

DataFolder failed(const QString &error)
{
    return {{}, error};
}

DataFolder checked(const QString &folder)
{
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        return failed(QStringLiteral(u"Папка %1 не существует.").arg(shown));
    if (!info.isDir())
        return failed(QStringLiteral(u"%1 - не папка.").arg(shown));
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), R_OK | X_OK) != 0)
        return failed(QStringLiteral(u"Папка %1 недоступна для чтения.").arg(shown));
    // The list and settings files are named in Windows-1251 inside it.
    const std::optional<std::string> appDir =
        toCp1251(QDir::cleanPath(info.absoluteFilePath()) + QLatin1Char('/'));
    if (!appDir)
        return failed(QStringLiteral(u"Имя папки %1 содержит символы, которых нет в кодировке "
                                     u"Windows-1251. Выберите другую папку.")
                          .arg(shown));
    return {*appDir, {}};
}

// Makes the folder and each missing one above it readable by the user alone,
// as the base-directory rule asks: it holds the channel names and the log.
// Folders already there keep their modes.
bool makePrivateFolders(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !makePrivateFolders(parent))
        return false;
    return ::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

DataFolder ChooseDataFolder(const QString &dirOption, const QString &stateDirectory,
                            const QString &executableFolder)
{
    if (!dirOption.isEmpty())
        return checked(dirOption);
    // systemd lists one folder per StateDirectory= entry; the first is ours.
    if (!stateDirectory.isEmpty())
        return checked(stateDirectory.section(QLatin1Char(':'), 0, 0));
    if (holdsOurFiles(executableFolder))
        return checked(executableFolder);
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (perUser.isEmpty())
        return failed(QStringLiteral(u"Не найдена папка данных пользователя; укажите папку в --dir."));
    if (!makePrivateFolders(perUser))
        return failed(
            QStringLiteral(u"Не удалось создать папку %1.").arg(QDir::toNativeSeparators(perUser)));
    return checked(perUser);
}

} // namespace zolvarin
