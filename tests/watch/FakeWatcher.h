#pragma once

#include "watch/FolderWatcher.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zolvarin::test {

// Folders watched on a test's word: it says which files arrive and when a
// folder cannot be watched.
class FakeWatcher : public FolderWatcher
{
public:
    WatchStart watch(const std::string &folder, const std::string &, FolderChanges &changes) override
    {
        ++starts;
        if (refusal)
            return {nullptr, *refusal};
        watched[folder] = &changes;
        return {std::make_unique<Watch>(*this, folder), {}};
    }

    void arrive(const std::string &folder, const std::vector<std::string> &names)
    {
        watched.at(folder)->filesArrived(names);
    }
    void lose(const std::string &folder, const std::string &reason)
    {
        watched.at(folder)->watchLost(reason);
    }

    // Folders watched now, each with its listener.
    std::map<std::string, FolderChanges *> watched;
    std::optional<std::string> refusal;
    int starts = 0;

private:
    class Watch : public FolderWatch
    {
    public:
        Watch(FakeWatcher &watcher, std::string folder) : m_watcher(watcher), m_folder(std::move(folder))
        {
        }
        ~Watch() override { m_watcher.watched.erase(m_folder); }

    private:
        FakeWatcher &m_watcher;
        std::string m_folder;
    };
};

} // namespace zolvarin::test
