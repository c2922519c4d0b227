#pragma once

#include "platform/WindowPorts.h"

#include <QAbstractListModel>
#include <QListView>
#include <QTimer>

#include <string>
#include <vector>

namespace zolvarin {

// File names kept in reading order (readsBefore). Names added during a sweep
// wait in a pending batch that is sorted and merged in one pass, at most a
// few times a second and whenever someone asks for the names, so a folder of
// a hundred thousand files costs n log n, never n squared.
class SortedFileModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SortedFileModel(QObject *parent = nullptr);

    void clear();
    void add(std::string name);

    // Every name, pending ones merged in.
    const std::vector<std::string> &names();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void mergePending();

    std::vector<std::string> m_names; // Windows-1251, sorted
    std::vector<std::string> m_pending;
    QTimer m_mergeTimer;
};

// ListFrom and ListTo: a list view over its own SortedFileModel, written to
// by the sweeps through the FileList port.
class SortedFileList : public QListView, public FileList
{
    Q_OBJECT

public:
    explicit SortedFileList(QWidget *parent = nullptr);

    void clear() override;
    void addName(const std::string &name) override;

    SortedFileModel &fileModel() { return m_model; }

private:
    SortedFileModel m_model;
};

} // namespace zolvarin
