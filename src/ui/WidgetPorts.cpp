#include "ui/WidgetPorts.h"

#include "platform/Encoding.h"

#include <QLabel>
#include <QLineEdit>

namespace zolvarin {

void LineEditField::setText(const std::string &text)
{
    m_edit.setText(fromCp1251(text));
}

void LabelField::setText(const std::string &text)
{
    m_label.setText(fromCp1251(text));
}

void LabelStatusLine::ShownText::show(const std::string &newText)
{
    // The label may have been written by someone else since.
    if (newText == text && label.text() == converted)
        return;
    text = newText;
    converted = fromCp1251(newText);
    label.setText(converted);
}

} // namespace zolvarin
