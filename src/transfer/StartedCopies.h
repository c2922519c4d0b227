#pragma once

#include "transfer/CaselessNames.h"

#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace zolvarin {

// The copies a sweep has started elsewhere and not yet taken, oldest first,
// with their names: what lets copies made several at once join the sweep in
// the order it started them. A Job holds its CopyWorkers::Order as `order`,
// and `ended` and `error`.
template <typename Job> class StartedCopies
{
public:
    void add(std::shared_ptr<Job> job)
    {
        m_names.add(job->order.entry.name);
        m_jobs.push_back(std::move(job));
    }

    bool empty() const { return m_jobs.empty(); }
    Job &oldest() const { return *m_jobs.front(); }
    const std::deque<std::shared_ptr<Job>> &all() const { return m_jobs; }
    bool holdsNameLike(const std::string &name) const { return m_names.holdsNameLike(name); }

    // The oldest copy, which has ended, no longer held here.
    std::shared_ptr<Job> takeOldest()
    {
        std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_names.remove(job->order.entry.name);
        return job;
    }
    // Raises the error the copy ended with, if any: the sweep ends there, as
    // it would have one by one, and nothing started after it is kept.
    void raiseErrorOf(const Job &job)
    {
        if (!job.error)
            return;
        m_raised = true;
        std::rethrow_exception(job.error);
    }

    // At a stop: how many of the oldest copies had ended without an error.
    std::size_t endedBeforeStop() const
    {
        std::size_t ended = 0;
        while (!m_raised && ended < m_jobs.size() && m_jobs[ended]->ended && !m_jobs[ended]->error)
            ++ended;
        return ended;
    }
    // Every copy still held, given up here; the record starts afresh.
    std::deque<std::shared_ptr<Job>> release()
    {
        m_names.clear();
        m_raised = false;
        return std::exchange(m_jobs, {});
    }

private:
    std::deque<std::shared_ptr<Job>> m_jobs;
    CaselessNames m_names;
    bool m_raised = false;
};

} // namespace zolvarin
