#include "platform/SystemClock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace zolvarin {
namespace {

TEST(SystemClock, RussianClockTextIsTimeTwoSpacesDate)
{
    SystemClock clock(QLocale(QLocale::Russian, QLocale::Russia));
    const std::string text = clock.clockText();
    const QRegularExpression form(QStringLiteral(R"(^\d{1,2}:\d\d:\d\d  \d\d\.\d\d\.\d{4}$)"));
    EXPECT_TRUE(form.match(QString::fromLatin1(text)).hasMatch()) << text;
}

TEST(SystemClock, ALocaleWindows1251CannotWriteStillGivesAClock)
{
    for (const QLocale &locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Hindi, QLocale::India)}) {
        SystemClock clock(locale);
        EXPECT_GE(clock.clockText().size(), std::string("0:00:00  1/1/26").size()) << locale.name().toStdString();
    }
}

TEST(SystemClock, TickCountMovesForward)
{
    SystemClock clock;
    const std::uint32_t first = clock.tickCount();
    const std::uint32_t later = clock.tickCount();
    EXPECT_LT(std::uint32_t(later - first), 1000u);
}

} // namespace
} // namespace zolvarin
