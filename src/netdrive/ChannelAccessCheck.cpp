#include "netdrive/ChannelAccessCheck.h"

#include "model/ChannelDef.h"
#include "model/TextRules.h"
#include "netdrive/RussianText.h"

#include <array>

namespace zolvarin {

namespace {

struct Side
{
    std::string folder;
    std::string password;
    const char *drive;
    const char *checkText; // UTF-8
};

bool isShare(const std::string &folder)
{
    return folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\';
}

// The four values in their order, each trimmed; false at the first missing key.
bool readFolders(std::string definition, std::array<std::string, 4> &values)
{
    static const std::array<const char *, 4> keys = {"FromAddr", "FromPsw", "ToAddr", "ToPsw"};
    CutSpaces(definition);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!GetDefValue(SemicolonDelimiters(), definition, keys[i], values[i]))
            return false;
        CutSpaces(values[i]);
    }
    return true;
}

void checkSide(AccessCheckTools &tools, const std::string &channelName, const Side &side)
{
    if (!isShare(side.folder))
        return;
    tools.box.showCheck('"' + channelName + '"', russianText(side.checkText));
    tools.box.startAnimation();
    tools.pump.processEvents();
    DropNetDrive(tools.drives.table, side.drive);
    const bool reached = MapNetDrive(tools.drives, tools.prompter, true, side.folder, side.password, side.drive);
    tools.box.stopAnimation();
    if (reached)
        tools.prompter.information("Ok");
}

} // namespace

void CheckChannelAccess(AccessCheckTools &tools, const std::string &channelName,
                        const std::string &definition)
{
    std::array<std::string, 4> values;
    if (!readFolders(definition, values) || values[0].empty() || values[2].empty())
        return;
    checkSide(tools, channelName, {values[0], values[1], "Y", "Проверка доступа к каталогу \"Откуда\""});
    checkSide(tools, channelName, {values[2], values[3], "Z", "Проверка доступа к каталогу \"Куда\""});
    tools.box.stopAnimation();
    tools.box.hideBox();
}

} // namespace zolvarin
