#include "ui/WindowSettings.h"

#include "platform/Encoding.h"
#include "platform/Error.h"
#include "ui/GeneralPage.h"
#include "ui/LogControls.h"
#include "ui/PeriodGroup.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace zolvarin {

int WindowSettings::unitIndex() const
{
    return m_page.periodGroup()->unitChoice()->itemIndex();
}

void WindowSettings::setUnitIndex(int index)
{
    m_page.periodGroup()->unitChoice()->setItemIndex(index);
}

std::string WindowSettings::periodText() const
{
    // Digits and a sign at most: the field takes nothing else.
    return m_page.periodGroup()->periodValue()->text().toStdString();
}

void WindowSettings::setPeriodValue(int value)
{
    m_page.periodGroup()->periodValue()->setValue(value);
}

bool WindowSettings::isChecked(Option option) const
{
    return m_page.checkBox(option)->isChecked();
}

void WindowSettings::setChecked(Option option, bool checked)
{
    m_page.checkBox(option)->setChecked(checked);
}

void WindowSettings::setEnabled(Option option, bool enabled)
{
    m_page.checkBox(option)->setEnabled(enabled);
}

std::string WindowSettings::logName() const
{
    const std::optional<std::string> name = toCp1251(m_page.logControls()->nameField()->text());
    if (!name)
        throw Error(cp1251Text(QStringLiteral(u"Имя файла протокола содержит символы, которых "
                                              u"нет в кодировке Windows-1251. Исправьте его.")));
    return *name;
}

void WindowSettings::setLogName(const std::string &name)
{
    m_page.logControls()->nameField()->setText(fromCp1251(name));
}

void WindowSettings::setLogNameEnabled(bool enabled)
{
    m_page.logControls()->nameField()->setEnabled(enabled);
    m_page.logControls()->chooseButton()->setEnabled(enabled);
}

} // namespace zolvarin
