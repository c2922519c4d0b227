#pragma once

#include "settings/SettingsControls.h"
#include "ui/WindowOptions.h"
#include "ui/WindowPeriodBox.h"

namespace zolvarin {

class GeneralPage;

// The settings as the controls of the "Общие" page hold them, read as the
// scan and the log read them.
class WindowSettings : public SettingsControls
{
public:
    explicit WindowSettings(GeneralPage &page);

    int unitIndex() const override;
    void setUnitIndex(int index) override;
    std::string periodText() const override;
    void setPeriodValue(int value) override;
    int settleSeconds() const override;
    int shareTransfers() const override;
    void setShareTransfers(int transfers) override;
    void setSettleSeconds(int seconds) override;
    bool isChecked(Option option) const override;
    void setChecked(Option option, bool checked) override;
    void setEnabled(Option option, bool enabled) override;
    std::string logName() const override;
    void setLogName(const std::string &name) override;
    void setLogNameEnabled(bool enabled) override;

private:
    GeneralPage &m_page;
    WindowOptions m_options;
    WindowPeriodBox m_period;
};

} // namespace zolvarin
