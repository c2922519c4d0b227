#pragma once

#include "platform/WindowPorts.h"

namespace zolvarin {

class GeneralPage;

// The options as their check boxes on the "Общие" page show them now.
class WindowOptions : public Options
{
public:
    explicit WindowOptions(const GeneralPage &page) : m_page(page) {}

    bool isOn(Option option) const override;
    std::string logFileName() const override;

private:
    const GeneralPage &m_page;
};

} // namespace zolvarin
