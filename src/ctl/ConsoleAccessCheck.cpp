/*
 * Runs CheckChannelAccess with console versions of the window's parts: a box that prints, a
 * prompter that prints and counts errors, and an event pump that does nothing. The result rests on
 * that error count alone.
 */
#include "ctl/ConsoleAccessCheck.h"

#include "ctl/ConsolePrompter.h"
#include "netdrive/ChannelAccessCheck.h"
#include "netdrive/FileAccess.h"
#include "platform/Encoding.h"

#include <cstdio>

namespace zolvarin {
namespace {

// What the box would show goes to standard output, before the answer.
class ConsoleCheckBox : public AccessCheckBox
{
public:
    void showCheck(const std::string &channelText, const std::string &checkText) override
    {
        std::printf("%s\n", cp1251ToUtf8(channelText + ": " + checkText).c_str());
        // Flushed so that the line is visible while the check goes on, even through a pipe.
        std::fflush(stdout);
    }
    void startAnimation() override {}
    void stopAnimation() override {}
    void hideBox() override {}
};

class NoEvents : public EventPump
{
public:
    void processEvents() override {}
};

} // namespace

bool CheckAccessOnConsole(const std::string &name, const std::string &definition)
{
    FileAccess access;
    ConsolePrompter prompter;
    ConsoleCheckBox box;
    NoEvents events;
    AccessCheckTools tools{access.netDrives(), prompter, box, events};
    CheckChannelAccess(tools, name, definition);
    // Both letters are dropped after a failed check as well.
    DropNetDrive(access.netDrives().table, "Y");
    DropNetDrive(access.netDrives().table, "Z");
    return prompter.errorCount() == 0;
}

} // namespace zolvarin
