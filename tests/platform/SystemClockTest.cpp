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

TEST(SystemClock, TickCountMovesForward)
{
    SystemClock clock;
    const std::uint32_t first = clock.tickCount();
    const std::uint32_t later = clock.tickCount();
    EXPECT_LT(std::uint32_t(later - first), 1000u);
}

} // namespace
} // namespace zolvarin
