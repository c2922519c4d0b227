/*
 * Keeps one Folder for each distinct folder key and turns its reports into runs of the channels
 * that name it. refresh() rebuilds the channel list and starts or drops watches; reports pass
 * through filesArrived into the queue, and the caller uses untilDue to learn when to call runDue.
 * Channels refer to folders by key and not by pointer, so the list can be rebuilt while the
 * folders live on. The queue holds list positions, which runDue checks again before using them.
 */
#include "watch/InstantChannels.h"

#include "log/ActivityLog.h"
#include "model/ChannelDef.h"
#include "platform/Encoding.h"
#include "platform/RaisedFlag.h"
#include "scan/RunParameters.h"
#include "transfer/TemporaryName.h"

#include <algorithm>
#include <tuple>

namespace zolvarin {

// A watched From folder, shared by the enabled channels that name it.
class InstantChannels::Folder : public FolderChanges
{
public:
    Folder(InstantChannels &owner, std::string folderKey, const RunParameters &parameters)
        : key(std::move(folderKey)), path(parameters.fromAddr), password(parameters.fromPsw),
          share(IsShareFolder(parameters.fromAddr)), m_owner(owner)
    {
    }

    void filesArrived(const std::vector<std::string> &names) override
    {
        m_owner.filesArrived(*this, &names);
    }
    // Null stands for unknown names, which filesArrived takes as a match for every channel of the
    // folder.
    void namesLost() override { m_owner.filesArrived(*this, nullptr); }
    void watchLost(const std::string &reason) override { m_owner.watchLost(*this, reason); }

    const std::string key;
    const std::string path;
    const std::string password;
    const bool share;
    std::unique_ptr<FolderWatch> watch;
    // May be false while `watch` is still set: watchLost clears only this flag, and startWatch
    // destroys the old watch.
    bool watching = false;
    // The log has said that its channels went back to the period, and has
    // not said it again since.
    bool fellBack = false;
    // Files may have arrived while it was not watched.
    bool missedChanges = false;
    // The engine's count of ended cycles at the last loss. A share lost at count 7 is passed over
    // by refresh until the count is no longer 7.
    int lostAtCycle = -1;

private:
    InstantChannels &m_owner;
};

namespace {

// A share is watched over a connection that logs on with the channel's
// password, so the same share with two passwords is two watches.
std::string folderKeyOf(const RunParameters &parameters)
{
    // The newline keeps the two parts distinct: without it folder "ab" with password "c" and
    // folder "a" with password "bc" would share a key.
    return IsShareFolder(parameters.fromAddr) ? parameters.fromAddr + '\n' + parameters.fromPsw
                                              : parameters.fromAddr;
}

} // namespace

InstantChannels::InstantChannels(InstantTools tools) : m_tools(tools)
{
}

// Defined here because destroying m_folders needs the complete Folder type, which the header only
// declares.
InstantChannels::~InstantChannels() = default;

void InstantChannels::refresh()
{
    if (!m_tools.options.isOn(Option::InstantChannels) || !m_tools.engine.isScanning()) {
        dropAll();
        return;
    }
    m_channels.clear();
    std::map<std::string, RunParameters> wanted;
    ChannelListStore &channels = m_tools.channels;
    // Both counts bound the index, so a name without a definition, or a definition without a name,
    // is left out.
    for (int index = 0; index < channels.nameCount() && index < channels.definitionCount(); ++index) {
        if (!channels.isChecked(index))
            continue;
        const std::optional<RunParameters> parameters = ReadRunParameters(channels.definition(index));
        if (!parameters)
            continue;
        const std::string key = folderKeyOf(*parameters);
        m_channels.push_back({index, key, WildcardMask(parameters->mask)});
        wanted.try_emplace(key, *parameters);
    }
    std::erase_if(m_folders, [&](const auto &folder) { return !wanted.contains(folder.first); });
    for (const auto &[key, parameters] : wanted) {
        // A Folder whose key is still wanted stays the same object, so its watch and its record of
        // losses carry over from one refresh to the next.
        auto [place, added] = m_folders.try_emplace(key);
        if (added)
            place->second = std::make_unique<Folder>(*this, key, parameters);
        Folder &folder = *place->second;
        // Asking a server again costs a logon; a local folder costs nothing.
        if (!folder.watching && (!folder.share || folder.lostAtCycle != m_tools.engine.cyclesEnded()))
            startWatch(folder);
    }
}

void InstantChannels::startWatch(Folder &folder)
{
    folder.watch.reset();
    FolderWatcher &watcher = folder.share ? m_tools.shareFolders : m_tools.localFolders;
    WatchStart started = watcher.watch(folder.path, folder.password, folder);
    if (!started.watch) {
        watchLost(folder, started.whyNot);
        return;
    }
    folder.watch = std::move(started.watch);
    folder.watching = true;
    folder.fellBack = false;
    // Files that came while the folder was unwatched raised no event, so a regained watch queues
    // all its channels once. A folder watched at the first attempt has nothing to catch up on.
    if (std::exchange(folder.missedChanges, false))
        filesArrived(folder, nullptr);
}

// Serves a failed start as well as a later loss. fellBack stays set until a start succeeds, so a
// local folder retried at every refresh is logged once.
void InstantChannels::watchLost(Folder &folder, const std::string &reason)
{
    // The watch itself goes at the next start: this may be its own report.
    folder.watching = false;
    folder.missedChanges = true;
    folder.lostAtCycle = m_tools.engine.cyclesEnded();
    if (std::exchange(folder.fellBack, true))
        return;
    for (const Channel &channel : m_channels)
        if (channel.folderKey == folder.key)
            WriteLogLine(m_tools.options, m_tools.clock, m_tools.options.logFileName(),
                         cp1251Text(u" > --- Наблюдение (канал:") + m_tools.channels.name(channel.index)
                             + "): " + reason + cp1251Text(u" -> по периоду"));
}

void InstantChannels::filesArrived(const Folder &folder, const std::vector<std::string> *names)
{
    // After an error at count 4 the hold is 5: reports are dropped while the count is below 5, and
    // the first one after that lifts the hold and is handled normally.
    if (m_heldUntilCycles) {
        if (m_tools.engine.cyclesEnded() < *m_heldUntilCycles)
            return;
        m_heldUntilCycles.reset();
    }
    for (const Channel &channel : m_channels) {
        if (channel.folderKey != folder.key)
            continue;
        // A copy's temporary file is the program's own writing, never a
        // file that arrived.
        const auto taken = [&](const std::string &name) {
            return !isTemporaryName(name) && channel.mask.matches(name);
        };
        if (!names || std::any_of(names->begin(), names->end(), taken))
            queue(channel.index);
    }
}

void InstantChannels::queue(int index)
{
    m_queue.noteChange(index, m_tools.clock.tickCount());
    if (onChange)
        onChange();
}

void InstantChannels::runDue()
{
    ScanEngine &engine = m_tools.engine;
    // A call turned away here leaves the queue as it is, so the changes stay due; while work is
    // under way, untilDue spaces out the next attempts.
    if (m_running || m_queue.isEmpty() || !engine.isScanning() || engine.isBusy())
        return;
    const RaisedFlag running(m_running);
    const std::vector<int> due = m_queue.takeDue(m_tools.clock.tickCount());
    for (auto next = due.begin(); next != due.end(); ++next) {
        const int index = *next;
        // A channel disabled since its change waits for nothing.
        if (index >= m_tools.channels.nameCount() || !m_tools.channels.isChecked(index))
            continue;
        bool ran = false;
        // Discards any settle time recorded earlier, so that the one read after the run belongs to
        // this channel.
        std::ignore = m_tools.settleLooks.takeSoonestSettle();
        try {
            ran = engine.runChangedChannel(index);
        } catch (...) {
            // The channels still ahead in `due` have already left the queue, so their changes are
            // dropped along with the waiting ones.
            m_queue.clear();
            m_heldUntilCycles = engine.cyclesEnded() + 1;
            throw;
        }
        if (!ran) {
            // `next` still points at the refused channel, so it is queued again with those after
            // it: if 2 is refused out of 1, 2, 3, then 2 and 3 wait for another gathering time.
            std::for_each(next, due.end(), [&](int waiting) { queue(waiting); });
            return;
        }
        // A settle count of 400 brings the channel back 450 milliseconds from now, or sooner if
        // another change is due first.
        if (const auto settles = m_tools.settleLooks.takeSoonestSettle())
            lookAgain(index, int(settles->count()) + kLookAgainMarginMilliseconds);
    }
}

void InstantChannels::lookAgain(int index, int milliseconds)
{
    m_queue.noteChangeIn(index, m_tools.clock.tickCount(), milliseconds);
    if (onChange)
        onChange();
}

std::optional<int> InstantChannels::untilDue()
{
    const std::optional<int> next = m_queue.untilNextDue(m_tools.clock.tickCount());
    // A channel already due would give 0 here, and a caller's timer would fire over and over until
    // the other work ended.
    if (next && (m_running || m_tools.engine.isBusy()))
        return std::max(*next, kBusyRetryMilliseconds);
    return next;
}

void InstantChannels::dropAll()
{
    m_folders.clear();
    m_channels.clear();
    m_queue.clear();
    // Lifting the hold lets a scan that is started again take changes at once, without waiting for
    // a cycle to end.
    m_heldUntilCycles.reset();
}

} // namespace zolvarin
