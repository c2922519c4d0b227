#include "settings/ScanPeriod.h"

#include "model/TextRules.h"
#include "settings/IniText.h"

#include <algorithm>

namespace zolvarin {

int CheckedPeriodValue(std::string text)
{
    if (!IsNumberText(text))
        return 1;
    CutSpaces(text);
    // A number that is not a whole one in 32 bits ("2.5", "1e3") counts as
    // the field's lowest value.
    return std::clamp(IniInteger(text).value_or(1), 1, 60);
}

} // namespace zolvarin
