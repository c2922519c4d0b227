#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zolvarin {

// The channels that saw a file arrive and wait for their run. A channel is
// due a gathering time after its first change, so that a burst of files is
// taken by one run rather than one run per file; later changes before it is
// due join the same run. Times are tick counts of the program's clock.
class ChangeQueue
{
public:
    explicit ChangeQueue(int gatherMilliseconds) : m_gather(gatherMilliseconds) {}

    void noteChange(int channel, std::uint32_t now);
    // A change that is due only `milliseconds` from now (at least the
    // gathering time), unless the channel is due sooner anyway.
    void noteChangeIn(int channel, std::uint32_t now, int milliseconds);

    // The channels due at `now`, in list order; they leave the queue, and a
    // change after this waits for a run of its own.
    std::vector<int> takeDue(std::uint32_t now);

    // Milliseconds until the next channel is due (0 when one is); nothing
    // when no channel waits.
    std::optional<int> untilNextDue(std::uint32_t now) const;

    bool isEmpty() const { return m_due.empty(); }
    void clear() { m_due.clear(); }

private:
    int m_gather;
    std::map<int, std::uint32_t> m_due; // the tick each channel is due at
};

} // namespace zolvarin
