/*
 * Gives the settings code one interface over the page's controls, which are themselves the
 * storage: a setter changes what the user sees, and a getter returns what stands there now. Log
 * name, check marks and period text are read through WindowOptions and WindowPeriodBox, so their
 * conversion rules exist once.
 */
#include "ui/WindowSettings.h"

#include "platform/Encoding.h"
#include "ui/GeneralPage.h"
#include "ui/LogControls.h"
#include "ui/PeriodGroup.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace zolvarin {

// The period group is dereferenced here, so the page must have built it already.
WindowSettings::WindowSettings(GeneralPage &page)
    : m_page(page), m_options(page), m_period(*page.periodGroup())
{
}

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
    return m_period.text();
}

void WindowSettings::setPeriodValue(int value)
{
    m_period.setValue(value);
}

int WindowSettings::settleSeconds() const
{
    return m_page.settleSpin()->value();
}

void WindowSettings::setSettleSeconds(int seconds)
{
    // The spin box limits the value to its range, so settleSeconds() may return another number
    // than was set.
    m_page.settleSpin()->setValue(seconds);
}

int WindowSettings::shareTransfers() const
{
    return m_page.shareTransfersSpin()->value();
}

void WindowSettings::setShareTransfers(int transfers)
{
    m_page.shareTransfersSpin()->setValue(transfers);
}

bool WindowSettings::isChecked(Option option) const
{
    return m_options.isOn(option);
}

void WindowSettings::setChecked(Option option, bool checked)
{
    m_page.checkBox(option)->setChecked(checked);
}

void WindowSettings::setEnabled(Option option, bool enabled)
{
    // Only availability changes; the check mark stays and isChecked() still reports it.
    m_page.checkBox(option)->setEnabled(enabled);
}

std::string WindowSettings::logName() const
{
    return m_options.logFileName();
}

void WindowSettings::setLogName(const std::string &name)
{
    m_page.logControls()->nameField()->setText(fromCp1251(name));
}

void WindowSettings::setLogNameEnabled(bool enabled)
{
    // Field and chooser button switch together, since the chooser would otherwise still change a
    // name whose field is disabled.
    m_page.logControls()->nameField()->setEnabled(enabled);
    m_page.logControls()->chooseButton()->setEnabled(enabled);
}

} // namespace zolvarin
