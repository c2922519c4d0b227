#include "platform/SystemClock.h"

#include "platform/Encoding.h"

#include <QDateTime>

#include <time.h>

namespace zolvarin {
namespace {

// The locale's long time format without its time-zone part.
QString timeFormatWithoutZone(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString formatted(const QLocale &locale, const QString &timeFormat, const QDateTime &moment)
{
    return locale.toString(moment.time(), timeFormat) + QStringLiteral("  ")
           + locale.toString(moment.date(), QLocale::ShortFormat);
}

// A locale whose digits, day-period names or separators Windows-1251 cannot
// hold would give an empty clock; such a locale gives way to the C locale.
QLocale usableLocale(const QLocale &locale)
{
    const QString timeFormat = timeFormatWithoutZone(locale);
    for (const int hour : {1, 13}) {
        const QDateTime sample(QDate(2026, 12, 14), QTime(hour, 5, 7));
        if (!toCp1251(formatted(locale, timeFormat, sample)))
            return QLocale::c();
    }
    return locale;
}

} // namespace

SystemClock::SystemClock(const QLocale &locale)
    : m_locale(usableLocale(locale)), m_timeFormat(timeFormatWithoutZone(m_locale))
{
}

// The boot-time clock goes on counting while the machine is suspended, so a
// period that a suspend spans ends on time at the wake-up.
std::uint32_t SystemClock::tickCount()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return std::uint32_t(std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

const std::string &SystemClock::clockText()
{
    // Called for every copied block: format only when the second has changed.
    const std::time_t second = std::time(nullptr);
    if (second != m_textSecond) {
        const QString text = formatted(m_locale, m_timeFormat, QDateTime::fromSecsSinceEpoch(second));
        m_text = toCp1251(text).value_or(std::string());
        m_textSecond = second;
    }
    return m_text;
}

} // namespace zolvarin
