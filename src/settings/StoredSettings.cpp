/*
 * Answers a scan's questions about options and period from the stored fields, with fixed answers
 * for the options that would need somebody present.
 */
#include "settings/StoredSettings.h"

#include "settings/ScanPeriod.h"

namespace zolvarin {

bool StoredSettings::isChecked(Option option) const
{
    const auto found = m_checked.find(option);
    // An option that was never set counts as off.
    return found != m_checked.end() && found->second;
}

bool UnattendedOptions::isOn(Option option) const
{
    switch (option) {
    case Option::QBefore:
    case Option::YesStopIfError: return false;
    case Option::DetailMessErr: return true;
    default: return m_settings.isChecked(option);
    }
}

int StoredPeriod::value() const
{
    return CheckedPeriodValue(m_settings.periodText());
}

} // namespace zolvarin
