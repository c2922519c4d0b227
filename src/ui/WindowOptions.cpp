#include "ui/WindowOptions.h"

#include "platform/Encoding.h"
#include "ui/GeneralPage.h"
#include "ui/LogControls.h"

#include <QCheckBox>
#include <QLineEdit>

namespace zolvarin {

bool WindowOptions::isOn(Option option) const
{
    return m_page.checkBox(option)->isChecked();
}

std::string WindowOptions::logFileName() const
{
    // The field's own check keeps out what Windows-1251 cannot hold; a name
    // that slipped past it names no file.
    return toCp1251(m_page.logControls()->nameField()->text()).value_or(std::string());
}

} // namespace zolvarin
