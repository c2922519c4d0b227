#pragma once

#include "platform/WindowPorts.h"

#include <string>

namespace zolvarin {

// What the last cycle did, read off the status line and the To side's file
// count as the channel runs fill them: the channels run, the files copied
// and moved. Also knows the channel being run, for the journal's lines.
class CycleTally : public StatusLine
{
public:
    struct Outcome
    {
        int channels = 0;
        int copied = 0;
        int moved = 0;
    };

    void setInfoProcess(const std::string &text) override;
    void setTime(const std::string &) override {}

    // EditCountFileTo: the files that reached the To folder in a run.
    TextField &toCount() { return m_toCount; }

    void beginCycle() { m_outcome = {}; }
    const Outcome &outcome() const { return m_outcome; }
    // The channel being run; empty between runs.
    const std::string &currentChannel() const { return m_channel; }

private:
    enum class Sweep { None, View, Copy, Move };

    class ToCount : public TextField
    {
    public:
        explicit ToCount(CycleTally &tally) : m_tally(tally) {}
        void setText(const std::string &text) override;

    private:
        CycleTally &m_tally;
    };

    Outcome m_outcome;
    std::string m_channel;
    Sweep m_sweep = Sweep::None;
    ToCount m_toCount{*this};
};

} // namespace zolvarin
