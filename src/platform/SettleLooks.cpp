#include "platform/SettleLooks.h"

#include <algorithm>
#include <utility>

namespace zolvarin {
namespace {

// A file not looked at for this long is forgotten: a channel whose period
// is up to an hour looks at its files well within it, and the looks of files
// long gone do not pile up.
constexpr auto kForgetAfter = std::chrono::hours(24);
constexpr auto kCleanupEvery = std::chrono::minutes(1);

} // namespace

SettleLooks::SettleLooks(std::chrono::milliseconds settleTime)
{
    setSettleTime(settleTime);
}

bool SettleLooks::hasSettled(const std::string &key, const FileStamp &stamp)
{
    const Clock::time_point now = Clock::now();
    forgetOldLooks(now);
    auto [place, first] = m_looks.try_emplace(key, Look{stamp, now, now});
    Look &look = place->second;
    look.last = now;
    if (!first && look.stamp != stamp)
        look = {stamp, now, now};
    const auto looked = std::chrono::duration_cast<std::chrono::milliseconds>(now - look.since);
    const std::chrono::milliseconds settle = settleTime();
    if (looked >= settle)
        return true;
    passedOver(settle - looked);
    return false;
}

void SettleLooks::passedOver(std::chrono::milliseconds remaining)
{
    const Clock::time_point at = Clock::now() + remaining;
    m_soonestSettle = m_soonestSettle ? std::min(*m_soonestSettle, at) : at;
}

std::optional<std::chrono::milliseconds> SettleLooks::takeSoonestSettle()
{
    const std::optional<Clock::time_point> at = std::exchange(m_soonestSettle, std::nullopt);
    if (!at)
        return std::nullopt;
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(*at - Clock::now()));
}

void SettleLooks::forgetOldLooks(Clock::time_point now)
{
    if (now - m_lastCleanup < kCleanupEvery)
        return;
    m_lastCleanup = now;
    std::erase_if(m_looks, [&](const auto &look) { return now - look.second.last > kForgetAfter; });
}

} // namespace zolvarin
