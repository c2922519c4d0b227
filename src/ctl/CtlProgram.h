#pragma once

#include "ctl/CtlCommandLine.h"
#include "model/PlainChannelList.h"
#include "settings/SharedFolder.h"
#include "settings/StoredSettings.h"

#include <functional>
#include <string>

namespace zolvarin {

// One command on the channels of a folder that a window or a service may be
// using at the same moment: read under the list files' lock, changed as the
// setup dialog changes them, saved by the merging save that keeps the other
// programs' changes; a service that scans the folder is told to read again.
class CtlProgram
{
public:
    // `appDir` ends with its separator (Windows-1251).
    CtlProgram(const CtlCommandLine &line, std::string appDir);

    // Runs the command; its exit status.
    int run();

private:
    int list();
    int check();
    int status();
    int log();
    // Loads the list, makes the change (which returns its refusal, empty
    // when made), saves it.
    int change(const std::function<QString(PlainChannelList &)> &make);
    int changeNamed(const std::function<void(PlainChannelList &, int)> &make);
    // The passwords the command takes, read into its changes; the refusal
    // when one asked for is not there.
    QString readPasswords(ChannelChanges &changes) const;
    void tellScanner() const;

    const CtlCommandLine &m_line;
    PlainChannelList m_channels;
    StoredSettings m_settings;
    SharedFolder m_folder;
};

// A line on standard error: "zolvarinctl: " and the text.
void ReportError(const QString &text);

} // namespace zolvarin
