#include "model/ChannelListMerge.h"

#include "model/TextRules.h"

#include <algorithm>
#include <deque>
#include <map>

namespace zolvarin {
namespace {

constexpr int kNone = -1;

struct Entry
{
    std::string name;
    bool checked = false;
    // A name may lack its definition when ListChan0 is the shorter list.
    bool defined = false;
    std::string definition;
    // Which channel this is: the saved name and the definition.
    std::string key;
};

std::vector<Entry> entriesOf(const PlainChannelList &list)
{
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        Entry entry{list.names[i].first, list.names[i].second, i < list.definitions.size(), {}, {}};
        if (entry.defined)
            entry.definition = list.definitions[i];
        std::string savedName = entry.name;
        CutSpaces(savedName);
        entry.key = savedName + '\n' + (entry.defined ? '+' + entry.definition : std::string("-"));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// For each entry of `from`, the index of the same channel in `to`, or kNone;
// the k-th of equal channels in one pairs with the k-th in the other.
std::vector<int> match(const std::vector<Entry> &from, const std::vector<Entry> &to)
{
    std::map<std::string, std::deque<int>> places;
    for (std::size_t j = 0; j < to.size(); ++j)
        places[to[j].key].push_back(int(j));
    std::vector<int> found;
    for (const Entry &entry : from) {
        std::deque<int> &candidates = places[entry.key];
        found.push_back(candidates.empty() ? kNone : candidates.front());
        if (!candidates.empty())
            candidates.pop_front();
    }
    return found;
}

std::vector<int> inverse(const std::vector<int> &mapping, std::size_t size)
{
    std::vector<int> back(size, kNone);
    for (std::size_t i = 0; i < mapping.size(); ++i)
        if (mapping[i] != kNone)
            back[std::size_t(mapping[i])] = int(i);
    return back;
}

// An entry of the merged list, with the index of the same channel in ours.
struct Merged
{
    Entry entry;
    int ours = kNone;
};

PlainChannelList listOf(const std::vector<Merged> &merged)
{
    PlainChannelList list;
    for (const Merged &item : merged) {
        list.addName(item.entry.name, item.entry.checked);
        if (item.entry.defined)
            list.addDefinition(item.entry.definition);
    }
    return list;
}

} // namespace

PlainChannelList MergeChannelLists(const PlainChannelList &baseList, const PlainChannelList &oursList,
                                   const PlainChannelList &theirsList)
{
    const std::vector<Entry> base = entriesOf(baseList);
    const std::vector<Entry> ours = entriesOf(oursList);
    const std::vector<Entry> theirs = entriesOf(theirsList);
    const std::vector<int> baseInOurs = match(base, ours);
    const std::vector<int> oursInBase = inverse(baseInOurs, ours.size());
    const std::vector<int> theirsInBase = inverse(match(base, theirs), theirs.size());

    std::vector<Merged> merged;
    for (std::size_t j = 0; j < theirs.size(); ++j) {
        const int b = theirsInBase[j];
        if (b == kNone) {
            merged.push_back({theirs[j], kNone});
            continue;
        }
        const int o = baseInOurs[std::size_t(b)];
        if (o == kNone)
            continue; // taken out here
        Merged item{theirs[j], o};
        if (ours[std::size_t(o)].checked != base[std::size_t(b)].checked)
            item.entry.checked = ours[std::size_t(o)].checked;
        merged.push_back(std::move(item));
    }

    for (std::size_t o = 0; o < ours.size(); ++o) {
        if (oursInBase[o] != kNone)
            continue;
        // Put in on both sides: the same channel, once.
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const Merged &item) {
            return item.ours == kNone && item.entry.key == ours[o].key;
        });
        if (same != merged.end()) {
            *same = Merged{ours[o], int(o)};
            continue;
        }
        auto place = merged.begin();
        for (int before = int(o) - 1; before >= 0; --before) {
            const auto found = std::find_if(merged.begin(), merged.end(),
                                            [&](const Merged &item) { return item.ours == before; });
            if (found != merged.end()) {
                place = found + 1;
                break;
            }
        }
        merged.insert(place, Merged{ours[o], int(o)});
    }
    return listOf(merged);
}

} // namespace zolvarin
