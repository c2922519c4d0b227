#pragma once

#include "netdrive/NetDrive.h"
#include "platform/Prompter.h"
#include "platform/WindowPorts.h"

#include <string>

namespace zolvarin {

// The small stay-on-top box that shows which folder is being checked.
class AccessCheckBox
{
public:
    virtual ~AccessCheckBox() = default;
    // Shows the box (without making it modal) with the channel text and
    // what is being checked.
    virtual void showCheck(const std::string &channelText, const std::string &checkText) = 0;
    virtual void startAnimation() = 0;
    virtual void stopAnimation() = 0;
    virtual void hideBox() = 0;
};

struct AccessCheckTools
{
    NetDrives &drives;
    Prompter &prompter;
    AccessCheckBox &box;
    EventPump &pump;
};

// Connects each share folder of the channel to its drive (From to Y, To to
// Z) and answers "Ok" for each one reached; a failure shows the network
// error box. Local folders and an unusable definition are passed over
// silently. The connections stay in place afterwards.
void CheckChannelAccess(AccessCheckTools &tools, const std::string &channelName,
                        const std::string &definition);

} // namespace zolvarin
