#pragma once

#include <string>

namespace zolvarin {

class IniFileText;
class SettingsControls;

// "Zolvarin.ini" in the program's folder `appDir`, which ends with its separator.
std::string SettingsFileName(const std::string &appDir);

// Reads every setting into its control, clamps the period, then applies the
// error-option rule, the log-name rule and the log controls rule. Reading
// never fails: what is missing gets its default.
void LoadSettings(const std::string &appDir, SettingsControls &controls);
// The same from the file as read already.
void LoadSettings(const std::string &appDir, const IniFileText &file, SettingsControls &controls);

// Writes every setting from its control. Raises "Unable to write to %s" at the
// first key that cannot be written; the keys after it are not written.
void SaveSettings(const std::string &appDir, const SettingsControls &controls);

// DetailMessErr only together with YesStopIfError, OffChanIfErr only without it.
void ApplyErrorOptionRule(SettingsControls &controls);

// The log file's name can be chosen only while the log is on.
void ApplyLogControlsRule(SettingsControls &controls);

} // namespace zolvarin
