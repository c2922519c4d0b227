#pragma once

#include "ctl/ChannelEdits.h"

#include <QString>
#include <QStringList>

namespace zolvarin {

// Exit statuses besides 0 (done) and 1 (the command failed): a bad command
// line, folder or channel name; the folder is scanned by another program and
// the command needs it alone.
constexpr int BadRequestStatus = 2;
constexpr int FolderBusyStatus = 3;

// zolvarinctl [--dir DIR | --system] COMMAND [NAME] [options]
struct CtlCommandLine
{
    enum class Outcome {
        Run,        // go on with the command
        Shown,      // help or version: print `text`, exit status 0
        Unreadable, // print `text` on standard error, exit status 2
    };
    Outcome outcome = Outcome::Run;
    QString text;

    QString dir; // empty: the folder rule's own choice
    QString command;
    QString name;
    bool json = false;
    ChannelChanges changes;
    bool fromPasswordOnInput = false;
    bool toPasswordOnInput = false;
    int lines = 10;
    bool follow = false;
};

// `arguments` begins with the program's own name.
CtlCommandLine ReadCtlCommandLine(const QStringList &arguments);

} // namespace zolvarin
