#include "platform/SystemClock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>
#include <fstream>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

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

// Whether the tick agrees with the boot-time clock, in a process that sees a
// machine which has been suspended for a day: a time namespace whose
// boot-time clock runs a day ahead of its monotonic clock. The exit status of
// a forked child says: 0 it agrees, 1 it does not, others the namespace failed.
int tickAfterADayOfSuspend()
{
    if (::unshare(CLONE_NEWTIME) != 0)
        return 2;
    // The offsets hold for the children that enter the namespace.
    std::ofstream("/proc/self/timens_offsets") << "boottime 86400 0\n";
    const pid_t child = ::fork();
    if (child == 0) {
        timespec boot{};
        ::clock_gettime(CLOCK_BOOTTIME, &boot);
        const auto expected = std::uint32_t(std::int64_t(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000);
        const std::uint32_t tick = SystemClock().tickCount();
        ::_exit(tick - expected < 10000u ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 3;
    return WEXITSTATUS(status);
}

TEST(SystemClock, TickCountGoesOnDuringSuspend)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(tickAfterADayOfSuspend());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the tick stood still while the machine slept";
}

} // namespace
} // namespace zolvarin
