#include "platform/SystemClock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>
#include <thread>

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
    for (const QLocale &locale :
         {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Hindi, QLocale::India)}) {
        SystemClock clock(locale);
        EXPECT_GE(clock.clockText().size(), std::string("0:00:00  1/1/26").size())
            << locale.name().toStdString();
    }
}

TEST(SystemClock, TickCountMovesForwardInMilliseconds)
{
    SystemClock clock;
    const std::uint32_t first = clock.tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::uint32_t elapsed = clock.tickCount() - first;
    // A clock that stands still, runs backwards or counts in other units
    // fails; the upper bound leaves a loaded machine seconds of slack.
    EXPECT_GE(elapsed, 100u);
    EXPECT_LT(elapsed, 10000u);
}

} // namespace
} // namespace zolvarin
