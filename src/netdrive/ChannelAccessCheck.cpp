/*
 * Tries the From folder on drive Y and then the To folder on Z. When the definition lacks a key or
 * either address is empty, neither is tried and the box is not touched. Otherwise each side passes
 * through checkSide on its own, so a failure on From does not keep To from being tried.
 */
#include "netdrive/ChannelAccessCheck.h"

#include "model/ChannelDef.h"
#include "platform/Encoding.h"

#include <optional>

namespace zolvarin {

namespace {

struct Side
{
    std::string folder;
    std::string password;
    const char *drive;
    const char16_t *checkText;
};

struct ChannelFolders
{
    std::string fromAddr, fromPsw, toAddr, toPsw;
};

// The four values in their order, each trimmed; empty when a key is missing.
std::optional<ChannelFolders> readFolders(const std::string &definition)
{
    ChannelFolders folders;
    if (!LookUpDefValues(definition, {{"FromAddr", &folders.fromAddr},
                                      {"FromPsw", &folders.fromPsw},
                                      {"ToAddr", &folders.toAddr},
                                      {"ToPsw", &folders.toPsw}}))
        return std::nullopt;
    return folders;
}

void checkSide(AccessCheckTools &tools, const std::string &channelName, const Side &side)
{
    if (!IsShareFolder(side.folder))
        return;
    tools.box.showCheck('"' + channelName + '"', cp1251Text(side.checkText));
    tools.box.startAnimation();
    // Gives pending events a turn before MapNetDrive, which runs to its result within this call.
    tools.pump.processEvents();
    DropNetDrive(tools.drives.table, side.drive);
    const bool reached =
        MapNetDrive(tools.drives, tools.prompter, true, side.folder, side.password, side.drive);
    tools.box.stopAnimation();
    // Only success is answered here: with showDetails true, MapNetDrive has already shown the
    // error box for a failure.
    if (reached)
        tools.prompter.information("Ok");
}

} // namespace

void CheckChannelAccess(AccessCheckTools &tools, const std::string &channelName,
                        const std::string &definition)
{
    const std::optional<ChannelFolders> folders = readFolders(definition);
    if (!folders || folders->fromAddr.empty() || folders->toAddr.empty())
        return;
    checkSide(tools, channelName,
              {folders->fromAddr, folders->fromPsw, "Y", u"Проверка доступа к каталогу \"Откуда\""});
    checkSide(tools, channelName,
              {folders->toAddr, folders->toPsw, "Z", u"Проверка доступа к каталогу \"Куда\""});
    // Also reached when neither folder was a share and the box was never shown.
    tools.box.stopAnimation();
    tools.box.hideBox();
}

} // namespace zolvarin
