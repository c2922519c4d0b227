/*
 * Moves the settings between the INI file and the page's controls, with range checks on the way
 * in. Loading takes each key from one text of the file, while saving writes key by key to the path
 * and looks into the file again to decide whether the optional lines are due. The two rule
 * functions keep dependent controls in step; loading calls each one after the check marks it reads
 * are set.
 */
#include "settings/SettingsFile.h"

#include "log/LogFileName.h"
#include "model/TextRules.h"
#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "settings/SettingsControls.h"

#include <algorithm>

namespace zolvarin {
namespace {

constexpr const char *kOptionsSection = "ANY";
constexpr const char *kPeriodSection = "TimeCycle";
constexpr const char *kTypeTime = "TypeTime";
constexpr const char *kValueTime = "ValueTime";
constexpr const char *kNameProt = "NameProt";
// Options the Windows version does not have live in a section of their own,
// so its files keep every line they had.
constexpr const char *kInstantSection = "Instant";
constexpr const char *kSettleTime = "SettleTime";
// Also decides what a save leaves out, so a new default changes the meaning of every file that
// lacks the line.
constexpr int kDefaultSettleSeconds = 2;
constexpr int kMostSettleSeconds = 600;
constexpr const char *kSharesSection = "Shares";
constexpr const char *kTransfers = "Transfers";
constexpr int kDefaultTransfers = 4;
constexpr int kMostTransfers = 16;

// In the order they are loaded; saving writes YesProt right after them.
constexpr Option kErrorAndAttributeOptions[] = {
    Option::AutoStart,      Option::QBefore,      Option::DetailMessErr,
    Option::YesStopIfError, Option::OffChanIfErr, Option::ResetAttrFiles,
};

// These texts are the keys on disk: with one renamed, the values already stored under the old key
// are no longer found.
const char *keyOf(Option option)
{
    switch (option) {
    case Option::AutoStart: return "AutoStart";
    case Option::QBefore: return "QBefore";
    case Option::DetailMessErr: return "DetailMessErr";
    case Option::YesStopIfError: return "YesStopIfError";
    case Option::OffChanIfErr: return "OffChanIfErr";
    case Option::ResetAttrFiles: return "ResetAttrFiles";
    case Option::YesProt: return "YesProt";
    case Option::InstantChannels: return "InstantChannels";
    }
    return "";
}

} // namespace

std::string SettingsFileName(const std::string &appDir)
{
    return appDir + "Zolvarin.ini";
}

void LoadSettings(const std::string &appDir, SettingsControls &controls)
{
    LoadSettings(appDir, IniFileText(SettingsFileName(appDir)), controls);
}

void LoadSettings(const std::string &appDir, const IniFileText &file, SettingsControls &controls)
{
    // A stored 5 becomes 1 (seconds), a stored -3 becomes 0 (minutes).
    controls.setUnitIndex(std::clamp(file.readInt(kPeriodSection, kTypeTime), 0, 1));
    controls.setPeriodValue(std::clamp(file.readInt(kPeriodSection, kValueTime), 1, 60));
    for (const Option option : kErrorAndAttributeOptions)
        controls.setChecked(option, file.readBool(kOptionsSection, keyOf(option)));
    // Has to follow the loop, since it may clear marks just loaded: a file with both
    // YesStopIfError and OffChanIfErr on loads with OffChanIfErr off.
    ApplyErrorOptionRule(controls);
    controls.setChecked(Option::YesProt, file.readBool(kOptionsSection, keyOf(Option::YesProt)));
    controls.setLogName(LogFileName(file.readStr(kOptionsSection, kNameProt), appDir));
    ApplyLogControlsRule(controls);
    controls.setChecked(Option::InstantChannels,
                        file.readBool(kInstantSection, keyOf(Option::InstantChannels)));
    // Read as text to tell a stored 0, which is kept, from text that is no 32-bit integer, which
    // gives 2. A stored 900 becomes 600.
    const std::optional<int> settle = IniInteger(file.readStr(kInstantSection, kSettleTime));
    controls.setSettleSeconds(settle ? std::clamp(*settle, 0, kMostSettleSeconds) : kDefaultSettleSeconds);
    const std::optional<int> transfers = IniInteger(file.readStr(kSharesSection, kTransfers));
    // Here the lowest value is 1: a stored 0 becomes 1 and a stored 40 becomes 16.
    controls.setShareTransfers(transfers ? std::clamp(*transfers, 1, kMostTransfers) : kDefaultTransfers);
}

void SaveSettings(const std::string &appDir, const SettingsControls &controls)
{
    const std::string file = SettingsFileName(appDir);
    for (const Option option : kErrorAndAttributeOptions)
        WriteIniBool(file, kOptionsSection, keyOf(option), controls.isChecked(option));
    WriteIniBool(file, kOptionsSection, keyOf(Option::YesProt), controls.isChecked(Option::YesProt));
    WriteIniStr(file, kOptionsSection, kNameProt, controls.logName());
    WriteIniInt(file, kPeriodSection, kTypeTime, controls.unitIndex());
    // Written as it stands, also outside 1 to 60: the next load clamps it.
    std::string period = controls.periodText();
    CutSpaces(period);
    // Text that is not a whole number, such as "2.5", is saved as 1.
    WriteIniInt(file, kPeriodSection, kValueTime, IniInteger(period).value_or(1));
    // Written once it has been switched on: until then a file from the
    // Windows version is saved with its own lines alone.
    const char *instant = keyOf(Option::InstantChannels);
    if (controls.isChecked(Option::InstantChannels)
        || !ReadIniStr(file, kInstantSection, instant).empty())
        WriteIniBool(file, kInstantSection, instant, controls.isChecked(Option::InstantChannels));
    // A default is written only over an existing value. Going back from 5 to 2 has to replace the
    // 5, or the next load would bring it back.
    if (controls.settleSeconds() != kDefaultSettleSeconds
        || !ReadIniStr(file, kInstantSection, kSettleTime).empty())
        WriteIniInt(file, kInstantSection, kSettleTime, controls.settleSeconds());
    if (controls.shareTransfers() != kDefaultTransfers
        || !ReadIniStr(file, kSharesSection, kTransfers).empty())
        WriteIniInt(file, kSharesSection, kTransfers, controls.shareTransfers());
}

void ApplyErrorOptionRule(SettingsControls &controls)
{
    // A mark cleared here does not return when YesStopIfError is switched back; the user has to
    // set it again.
    const bool stopOnError = controls.isChecked(Option::YesStopIfError);
    controls.setEnabled(Option::DetailMessErr, stopOnError);
    if (!stopOnError)
        controls.setChecked(Option::DetailMessErr, false);
    if (stopOnError)
        controls.setChecked(Option::OffChanIfErr, false);
    controls.setEnabled(Option::OffChanIfErr, !stopOnError);
}

void ApplyLogControlsRule(SettingsControls &controls)
{
    controls.setLogNameEnabled(controls.isChecked(Option::YesProt));
}

} // namespace zolvarin
