#pragma once

#include "platform/FileSystem.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace zolvarin {

// How long a file must have stayed unchanged before it counts as written to
// its end where nothing better proves it: no lease, no watch that saw its
// writer close it, a network mount or a share. Longer than the pauses of a
// program that writes in pieces; a writer that pauses longer cannot be seen.
constexpr std::chrono::milliseconds kSettleTime{2000};

// The settle rule, judged by this program's own looks at a file: a file
// counts as settled once it has looked the same (length, modification and
// change time) for the settle time. Another machine's timestamps are never
// compared with this machine's clock. Remembers, too, how soon a file passed
// over would settle, so that a run can be asked for again then.
class SettleLooks
{
public:
    using Clock = std::chrono::steady_clock;

    explicit SettleLooks(std::chrono::milliseconds settleTime = kSettleTime);
    virtual ~SettleLooks() = default;

    std::chrono::milliseconds settleTime() const { return m_settleTime(); }
    void setSettleTime(std::chrono::milliseconds settleTime)
    {
        m_settleTime = [settleTime] { return settleTime; };
    }
    // The settle time as a setting holds it, read whenever it is needed.
    void readSettleTimeFrom(std::function<std::chrono::milliseconds()> setting)
    {
        m_settleTime = std::move(setting);
    }

    // Whether the file named by `key` has looked as `stamp` for the settle
    // time; this look is remembered, and a file that has not settled is
    // noted as passed over. A process that copies for another asks that
    // one, whose looks span its sweeps.
    virtual bool hasSettled(const std::string &key, const FileStamp &stamp);

    // Notes a file passed over that will have settled in `remaining` unless
    // it changes.
    void passedOver(std::chrono::milliseconds remaining);
    // How soon the files passed over since the last call would have settled;
    // nothing when none was. Forgets them.
    std::optional<std::chrono::milliseconds> takeSoonestSettle();

private:
    struct Look
    {
        FileStamp stamp;
        Clock::time_point since; // first seen so
        Clock::time_point last;  // last looked at
    };

    void forgetOldLooks(Clock::time_point now);

    std::function<std::chrono::milliseconds()> m_settleTime;
    std::unordered_map<std::string, Look> m_looks;
    Clock::time_point m_lastCleanup{};
    std::optional<Clock::time_point> m_soonestSettle;
};

} // namespace zolvarin
