/*
 * Keeps names and definitions in two separate stores that belong together by index alone. Nothing
 * here ties their lengths, so a caller must add and remove in both, and check definitionCount()
 * before using a name's index on the definitions.
 */
#include "ui/WindowChannelList.h"

#include "platform/Encoding.h"

#include <QListWidget>

namespace zolvarin {

void WindowChannelList::clearNames()
{
    m_listChan.clear();
}

void WindowChannelList::clearDefinitions()
{
    m_listChan0.clear();
}

void WindowChannelList::addName(const std::string &name, bool checked)
{
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto *item = new QListWidgetItem(fromCp1251(name), &m_listChan);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void WindowChannelList::addDefinition(const std::string &definition)
{
    m_listChan0.push_back(definition);
}

int WindowChannelList::nameCount() const
{
    return m_listChan.count();
}

int WindowChannelList::definitionCount() const
{
    return int(m_listChan0.size());
}

// The index must be a valid row: item() returns null for any other, and the result is used
// unchecked.
std::string WindowChannelList::name(int index) const
{
    // Every name came in as Windows-1251, and the mapping is exact both ways.
    return toCp1251(m_listChan.item(index)->text()).value();
}

bool WindowChannelList::isChecked(int index) const
{
    return m_listChan.item(index)->checkState() == Qt::Checked;
}

std::string WindowChannelList::definition(int index) const
{
    // at() throws std::out_of_range for a bad index, including -1, which becomes a huge unsigned
    // number.
    return m_listChan0.at(std::size_t(index));
}

void WindowChannelList::setChecked(int index, bool checked)
{
    m_listChan.item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void WindowChannelList::select(int index)
{
    m_listChan.setCurrentRow(index);
}

void WindowChannelList::setName(int index, const std::string &name)
{
    m_listChan.item(index)->setText(fromCp1251(name));
}

void WindowChannelList::setDefinition(int index, const std::string &definition)
{
    m_listChan0.at(std::size_t(index)) = definition;
}

void WindowChannelList::removeName(int index)
{
    // takeItem() hands ownership back to the caller, so the item must be deleted here or it would
    // leak.
    delete m_listChan.takeItem(index);
}

void WindowChannelList::removeDefinition(int index)
{
    // Later definitions move down by one: after removing 1, the old 2 is at 1. The names must
    // shift likewise to stay paired.
    m_listChan0.erase(m_listChan0.begin() + index);
}

} // namespace zolvarin
