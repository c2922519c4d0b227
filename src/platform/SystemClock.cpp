#include "platform/SystemClock.h"

#include "platform/Encoding.h"

#include <QDateTime>

#include <chrono>

namespace zolvarin {
namespace {

// The locale's long time format without its time-zone part.
QString timeFormatWithoutZone(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

} // namespace

SystemClock::SystemClock(QLocale locale)
    : m_locale(std::move(locale)), m_timeFormat(timeFormatWithoutZone(m_locale))
{
}

std::uint32_t SystemClock::tickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

const std::string &SystemClock::clockText()
{
    // Called for every copied block: format only when the second has changed.
    const std::time_t second = std::time(nullptr);
    if (second != m_textSecond) {
        const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
        const QString text = m_locale.toString(now.time(), m_timeFormat) + QStringLiteral("  ")
                             + m_locale.toString(now.date(), QLocale::ShortFormat);
        m_text = toCp1251(text).value_or(std::string());
        m_textSecond = second;
    }
    return m_text;
}

} // namespace zolvarin
