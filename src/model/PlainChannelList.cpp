/*
 * Copies channels between a store and plain vectors, names and definitions each at their own
 * count, so lists of unequal length stay unequal.
 */
#include "model/PlainChannelList.h"

namespace zolvarin {

PlainChannelList CopyOf(const ChannelListStore &store)
{
    PlainChannelList copy;
    for (int i = 0; i < store.nameCount(); ++i)
        copy.addName(store.name(i), store.isChecked(i));
    for (int i = 0; i < store.definitionCount(); ++i)
        copy.addDefinition(store.definition(i));
    return copy;
}

// The list must not be the store itself, because the store is cleared before the list is read.
void Replace(ChannelListStore &store, const PlainChannelList &list)
{
    store.clearDefinitions();
    store.clearNames();
    for (const auto &[name, checked] : list.names)
        store.addName(name, checked);
    for (const std::string &definition : list.definitions)
        store.addDefinition(definition);
}

} // namespace zolvarin
