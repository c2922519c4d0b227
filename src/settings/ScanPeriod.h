#pragma once

#include <string>

namespace zolvarin {

// The scan period as the period field's text gives it, made valid: 1 for a
// text that is not a number, then held within 1 and 60.
int CheckedPeriodValue(std::string text);

} // namespace zolvarin
