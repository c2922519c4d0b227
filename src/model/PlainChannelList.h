#pragma once

#include "model/ChannelListStore.h"

#include <string>
#include <utility>
#include <vector>

namespace zolvarin {

// ListChan and ListChan0 as two plain vectors: the channel list of a program
// without a window, and a copy of what the list files hold.
class PlainChannelList : public ChannelListStore
{
public:
    void clearNames() override { names.clear(); }
    void clearDefinitions() override { definitions.clear(); }
    void addName(const std::string &name, bool checked) override { names.emplace_back(name, checked); }
    void addDefinition(const std::string &definition) override { definitions.push_back(definition); }
    int nameCount() const override { return int(names.size()); }
    int definitionCount() const override { return int(definitions.size()); }
    std::string name(int index) const override { return names.at(std::size_t(index)).first; }
    bool isChecked(int index) const override { return names.at(std::size_t(index)).second; }
    std::string definition(int index) const override { return definitions.at(std::size_t(index)); }
    void setChecked(int index, bool checked) override { names.at(std::size_t(index)).second = checked; }
    void select(int) override {}

    bool operator==(const PlainChannelList &other) const
    {
        return names == other.names && definitions == other.definitions;
    }

    std::vector<std::pair<std::string, bool>> names;
    std::vector<std::string> definitions;
};

// The store's channels copied into a plain list, and back.
PlainChannelList CopyOf(const ChannelListStore &store);
void Replace(ChannelListStore &store, const PlainChannelList &list);

} // namespace zolvarin
