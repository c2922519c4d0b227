#pragma once

#include "model/ChannelListStore.h"

#include <string>
#include <vector>

class QListWidget;

namespace zolvarin {

// The channel list as the window holds it: the names with their check marks
// in ListChan, and ListChan0, the definitions at the same index, which is
// never shown and so is kept as plain text beside the list.
class WindowChannelList : public ChannelListStore
{
public:
    explicit WindowChannelList(QListWidget &listChan) : m_listChan(listChan) {}

    void clearNames() override;
    void clearDefinitions() override;
    void addName(const std::string &name, bool checked) override;
    void addDefinition(const std::string &definition) override;

    int nameCount() const override;
    int definitionCount() const override;
    std::string name(int index) const override;
    bool isChecked(int index) const override;
    std::string definition(int index) const override;
    void setChecked(int index, bool checked) override;
    void select(int index) override;

    // What the list commands change in place; a name keeps its check mark.
    void setName(int index, const std::string &name);
    void setDefinition(int index, const std::string &definition);
    void removeName(int index);
    void removeDefinition(int index);

private:
    QListWidget &m_listChan;
    std::vector<std::string> m_listChan0;
};

} // namespace zolvarin
