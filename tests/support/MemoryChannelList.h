#pragma once

#include "model/ChannelListStore.h"

#include <string>
#include <utility>
#include <vector>

namespace zolvarin::test {

// ListChan and ListChan0 as two plain vectors.
class MemoryChannelList : public ChannelListStore
{
public:
    void clearNames() override { names.clear(); }
    void clearDefinitions() override { definitions.clear(); }
    void addName(const std::string &name, bool checked) override { names.push_back({name, checked}); }
    void addDefinition(const std::string &definition) override { definitions.push_back(definition); }
    int nameCount() const override { return int(names.size()); }
    int definitionCount() const override { return int(definitions.size()); }
    std::string name(int index) const override { return names.at(std::size_t(index)).first; }
    bool isChecked(int index) const override { return names.at(std::size_t(index)).second; }
    std::string definition(int index) const override { return definitions.at(std::size_t(index)); }
    void setChecked(int index, bool checked) override { names.at(std::size_t(index)).second = checked; }
    void select(int index) override { selections.push_back(index); }

    std::vector<std::pair<std::string, bool>> names;
    std::vector<std::string> definitions;
    std::vector<int> selections; // every row selected, in order
};

} // namespace zolvarin::test
