#include "watch/ChangeQueue.h"

#include <algorithm>

namespace zolvarin {

void ChangeQueue::noteChange(int channel, std::uint32_t now)
{
    m_firstChange.try_emplace(channel, now);
}

std::vector<int> ChangeQueue::takeDue(std::uint32_t now)
{
    std::vector<int> due;
    for (const auto &[channel, first] : m_firstChange)
        if (now - first >= std::uint32_t(m_gather))
            due.push_back(channel);
    for (const int channel : due)
        m_firstChange.erase(channel);
    return due;
}

std::optional<int> ChangeQueue::untilNextDue(std::uint32_t now) const
{
    std::optional<int> next;
    for (const auto &[channel, first] : m_firstChange) {
        // The tick count wraps around; the difference does not.
        const int left = m_gather - int(std::min(now - first, std::uint32_t(m_gather)));
        next = std::min(next.value_or(left), left);
    }
    return next;
}

} // namespace zolvarin
