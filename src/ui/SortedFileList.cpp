/*
 * Shows a growing list of file names in order without sorting the whole list for each new one. The
 * view passes names to its model, where they wait in m_pending and start a one-shot timer. When it
 * fires, or when names() is called, mergePending sorts the batch and merges it into m_names, which
 * is in order already. Views read only m_names, so a new name appears with the next merge.
 */
#include "ui/SortedFileList.h"

#include "platform/Encoding.h"
#include "ui/NameOrder.h"

#include <algorithm>
#include <numeric>

namespace zolvarin {
namespace {

// Often enough that the list looks live, rarely enough that merging into a
// long list stays a small share of the sweep.
constexpr int kMergeIntervalMs = 100;

bool nameLess(const std::string &left, const std::string &right)
{
    return readsBefore(left, right);
}

} // namespace

SortedFileModel::SortedFileModel(QObject *parent) : QAbstractListModel(parent)
{
    m_mergeTimer.setSingleShot(true);
    m_mergeTimer.setInterval(kMergeIntervalMs);
    connect(&m_mergeTimer, &QTimer::timeout, this, &SortedFileModel::mergePending);
}

void SortedFileModel::clear()
{
    beginResetModel();
    m_names.clear();
    m_pending.clear();
    // The waiting names are gone too, so there is nothing left to merge.
    m_mergeTimer.stop();
    endResetModel();
}

void SortedFileModel::add(std::string name)
{
    m_pending.push_back(std::move(name));
    // A running timer is not started again: a steady stream of names would otherwise put off the
    // merge for as long as it lasted.
    if (!m_mergeTimer.isActive())
        m_mergeTimer.start();
}

const std::vector<std::string> &SortedFileModel::names()
{
    mergePending();
    return m_names;
}

int SortedFileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant SortedFileModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || std::size_t(index.row()) >= m_names.size())
        return {};
    return fromCp1251(m_names[std::size_t(index.row())]);
}

void SortedFileModel::mergePending()
{
    m_mergeTimer.stop();
    if (m_pending.empty())
        return;
    // Equal names keep their order of arrival, here and in std::merge below, which takes the older
    // row first on a tie.
    std::stable_sort(m_pending.begin(), m_pending.end(), nameLess);

    // The batch arrives as rows at the end, then takes its places in one
    // layout change, which keeps the view's selection and scroll position.
    const int oldCount = int(m_names.size());
    const int added = int(m_pending.size());
    beginInsertRows({}, oldCount, oldCount + added - 1);
    std::move(m_pending.begin(), m_pending.end(), std::back_inserter(m_names));
    m_pending.clear();
    endInsertRows();
    // Without earlier rows the sorted batch is the whole list.
    if (oldCount == 0)
        return;

    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> oldRows(m_names.size());
    std::iota(oldRows.begin(), oldRows.end(), 0);
    std::vector<int> merged;
    merged.reserve(oldRows.size());
    // Row numbers are merged rather than strings, which gives both the new order and the way from
    // old rows to new. With B, D shown and A, C added, the rows hold B D A C, merged becomes 2 0 3
    // 1 and newRowOf 1 3 0 2.
    std::merge(oldRows.begin(), oldRows.begin() + oldCount, oldRows.begin() + oldCount, oldRows.end(),
               std::back_inserter(merged), [this](int left, int right) {
                   return nameLess(m_names[std::size_t(left)], m_names[std::size_t(right)]);
               });

    std::vector<std::string> sorted;
    sorted.reserve(m_names.size());
    std::vector<int> newRowOf(m_names.size());
    for (std::size_t row = 0; row < merged.size(); ++row) {
        newRowOf[std::size_t(merged[row])] = int(row);
        sorted.push_back(std::move(m_names[std::size_t(merged[row])]));
    }
    m_names = std::move(sorted);

    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[std::size_t(index.row())]));
    // The persistent indexes have to move between the two layout signals, or the selection would
    // stay on the old row numbers.
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

SortedFileList::SortedFileList(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setModel(&m_model);
}

void SortedFileList::clear()
{
    m_model.clear();
}

void SortedFileList::addName(const std::string &name)
{
    m_model.add(name);
}

} // namespace zolvarin
