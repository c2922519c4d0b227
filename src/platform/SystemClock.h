/*
 * Gives a millisecond tick count and a Windows-1251 clock text cached per second.
 */
#pragma once

#include "platform/Clock.h"

#include <QLocale>

#include <ctime>

namespace zolvarin {

class SystemClock : public Clock
{
public:
    explicit SystemClock(const QLocale &locale = QLocale::system());

    std::uint32_t tickCount() override;
    const std::string &clockText() override;

private:
    // Declared before m_timeFormat, whose initializer reads it.
    QLocale m_locale;
    QString m_timeFormat;
    std::time_t m_textSecond = -1;
    std::string m_text;
};

} // namespace zolvarin
