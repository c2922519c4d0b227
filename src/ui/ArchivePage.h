#pragma once

#include <QWidget>

namespace zolvarin {

// The "Архивация" page: archiving is not part of this version, so its one
// group is shown disabled and nothing on it is read or stored.
class ArchivePage : public QWidget
{
    Q_OBJECT

public:
    explicit ArchivePage(QWidget *parent = nullptr);
};

} // namespace zolvarin
