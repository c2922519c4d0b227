/*
 * Reads and writes the scan period directly in its widgets, keeping no copy.
 */
#include "ui/WindowPeriodBox.h"

#include "platform/Encoding.h"
#include "ui/PeriodGroup.h"
#include "ui/RadioGroup.h"

#include <QSpinBox>

namespace zolvarin {

bool WindowPeriodBox::inSeconds() const
{
    // Index 0 or below means minutes, as in TForm1::showFullPeriod().
    return m_group.unitChoice()->itemIndex() > 0;
}

std::string WindowPeriodBox::text() const
{
    // A spin box shows digits alone.
    return toCp1251(m_group.periodValue()->text()).value_or(std::string());
}

int WindowPeriodBox::value() const
{
    return m_group.periodValue()->value();
}

void WindowPeriodBox::setValue(int value)
{
    // The spin box limits the value to its own range.
    m_group.periodValue()->setValue(value);
}

} // namespace zolvarin
