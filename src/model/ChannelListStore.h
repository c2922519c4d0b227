#pragma once

#include <string>

namespace zolvarin {

// The channel list as the main window holds it: ListChan (names, the check
// mark is the enabled flag) and the hidden ListChan0 (one definition per
// channel), paired by index. Texts are Windows-1251.
class ChannelListStore
{
public:
    virtual ~ChannelListStore() = default;

    virtual void clearNames() = 0;
    virtual void clearDefinitions() = 0;
    virtual void addName(const std::string &name, bool checked) = 0;
    virtual void addDefinition(const std::string &definition) = 0;

    virtual int nameCount() const = 0;
    virtual int definitionCount() const = 0;
    virtual std::string name(int index) const = 0;
    virtual bool isChecked(int index) const = 0;
    virtual std::string definition(int index) const = 0;

    virtual void setChecked(int index, bool checked) = 0;
    // Makes the channel the selected one, as a channel being run is shown.
    virtual void select(int index) = 0;
};

} // namespace zolvarin
