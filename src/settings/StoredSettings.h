#pragma once

#include "platform/WindowPorts.h"
#include "scan/ScanPorts.h"
#include "settings/SettingsControls.h"

#include <map>
#include <string>

namespace zolvarin {

// The settings as the file holds them, in plain fields: what the window's
// "Настройка" page holds in its controls.
class StoredSettings : public SettingsControls
{
public:
    int unitIndex() const override { return m_unitIndex; }
    void setUnitIndex(int index) override { m_unitIndex = index; }
    std::string periodText() const override { return m_periodText; }
    void setPeriodValue(int value) override { m_periodText = std::to_string(value); }
    int settleSeconds() const override { return m_settleSeconds; }
    void setSettleSeconds(int seconds) override { m_settleSeconds = seconds; }
    int shareTransfers() const override { return m_shareTransfers; }
    void setShareTransfers(int transfers) override { m_shareTransfers = transfers; }
    bool isChecked(Option option) const override;
    void setChecked(Option option, bool checked) override { m_checked[option] = checked; }
    // Nobody edits them here.
    void setEnabled(Option, bool) override {}
    std::string logName() const override { return m_logName; }
    void setLogName(const std::string &name) override { m_logName = name; }
    void setLogNameEnabled(bool) override {}

private:
    int m_unitIndex = 0;
    std::string m_periodText = "1";
    int m_settleSeconds = 2;
    int m_shareTransfers = 4;
    std::map<Option, bool> m_checked;
    std::string m_logName;
};

// The options as a scan without anybody to ask reads them. The window asks
// before each channel (QBefore) and after a channel's network error
// (YesStopIfError); here every channel runs, a failed one keeps or loses its
// check mark by OffChanIfErr alone, and the scan never stops itself. Every
// network error is reported (DetailMessErr), since a line on standard error
// needs no answer.
class UnattendedOptions : public Options
{
public:
    explicit UnattendedOptions(const StoredSettings &settings) : m_settings(settings) {}

    bool isOn(Option option) const override;
    std::string logFileName() const override { return m_settings.logName(); }

private:
    const StoredSettings &m_settings;
};

// The scan period of the stored settings.
class StoredPeriod : public PeriodBox
{
public:
    explicit StoredPeriod(StoredSettings &settings) : m_settings(settings) {}

    bool inSeconds() const override { return m_settings.unitIndex() > 0; }
    std::string text() const override { return m_settings.periodText(); }
    int value() const override;
    void setValue(int value) override { m_settings.setPeriodValue(value); }

private:
    StoredSettings &m_settings;
};

} // namespace zolvarin
