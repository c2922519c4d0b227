#pragma once

#include "platform/WindowPorts.h"

#include <string>

namespace zolvarin {

// The controls of the "Настройка" page that hold the settings: the working
// copy that the settings file is loaded into and saved from. Texts are
// Windows-1251.
class SettingsControls
{
public:
    virtual ~SettingsControls() = default;

    // RadioGroup1: 0 minutes, 1 seconds.
    virtual int unitIndex() const = 0;
    virtual void setUnitIndex(int index) = 0;

    // SpinEdit1.
    virtual std::string periodText() const = 0;
    virtual void setPeriodValue(int value) = 0;

    // How many seconds a source that nothing else proves finished must stay
    // unchanged before it is taken.
    virtual int settleSeconds() const = 0;
    virtual void setSettleSeconds(int seconds) = 0;

    // How many files a channel over a share copies at once.
    virtual int shareTransfers() const = 0;
    virtual void setShareTransfers(int transfers) = 0;

    virtual bool isChecked(Option option) const = 0;
    virtual void setChecked(Option option, bool checked) = 0;
    virtual void setEnabled(Option option, bool enabled) = 0;

    // EditNameO, and with it the button that chooses the log file.
    virtual std::string logName() const = 0;
    virtual void setLogName(const std::string &name) = 0;
    virtual void setLogNameEnabled(bool enabled) = 0;
};

} // namespace zolvarin
