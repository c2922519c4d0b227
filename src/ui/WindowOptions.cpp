#include "ui/WindowOptions.h"

#include "ui/GeneralPage.h"

#include <QCheckBox>

namespace zolvarin {

bool WindowOptions::isOn(Option option) const
{
    return m_page.checkBox(option)->isChecked();
}

} // namespace zolvarin
