/*
 * Keeps one due tick per channel, so a channel waits once however often it changes. noteChange
 * leaves an existing tick alone, noteChangeIn can only bring it forward, and takeDue removes what
 * it returns. Ticks are compared by signed difference, which holds while they lie less than 2^31
 * apart.
 */
#include "watch/ChangeQueue.h"

#include <algorithm>

namespace zolvarin {
namespace {

// How far `later` lies after `earlier`, negative when before: the tick count
// wraps around, the difference does not.
int ticksBetween(std::uint32_t earlier, std::uint32_t later)
{
    // From 0xFFFFFFF0 to 0x10 the unsigned subtraction gives 0x20, so the answer is 32 across the
    // wrap.
    return int(std::int32_t(later - earlier));
}

} // namespace

void ChangeQueue::noteChange(int channel, std::uint32_t now)
{
    m_due.try_emplace(channel, now + std::uint32_t(m_gather));
}

void ChangeQueue::noteChangeIn(int channel, std::uint32_t now, int milliseconds)
{
    const std::uint32_t due = now + std::uint32_t(std::max(milliseconds, m_gather));
    const auto [place, added] = m_due.try_emplace(channel, due);
    if (!added && ticksBetween(due, place->second) > 0)
        place->second = due;
}

std::vector<int> ChangeQueue::takeDue(std::uint32_t now)
{
    std::vector<int> due;
    for (const auto &[channel, at] : m_due)
        if (ticksBetween(at, now) >= 0)
            due.push_back(channel);
    // Erased in a second pass, since erasing inside the loop above would invalidate its iterator.
    for (const int channel : due)
        m_due.erase(channel);
    return due;
}

std::optional<int> ChangeQueue::untilNextDue(std::uint32_t now) const
{
    std::optional<int> next;
    for (const auto &[channel, at] : m_due) {
        const int left = std::max(0, ticksBetween(now, at));
        next = std::min(next.value_or(left), left);
    }
    return next;
}

} // namespace zolvarin
