#pragma once

#include <QString>

#include <string>

namespace zolvarin {

// The folder that holds the settings file, the channel list files and a log
// named without a folder, chosen the same way by every front end:
//   1. the folder given on the command line (`--dir`);
//   2. the folder the service manager gives a service ($STATE_DIRECTORY; the
//      window passes none);
//   3. the executable's folder when it already holds "Zolvarin.ini" or
//      "ListChan.1": a portable copy, as a folder brought over from Windows;
//   4. the per-user data folder, created on first start.
struct DataFolder
{
    // The folder in Windows-1251 with its trailing "/"; empty when unusable.
    std::string appDir;
    // Why the folder cannot be used, for standard error.
    QString error;
};

DataFolder ChooseDataFolder(const QString &dirOption, const QString &stateDirectory,
                            const QString &executableFolder);

} // namespace zolvarin
