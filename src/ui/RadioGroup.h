#pragma once

#include <QGroupBox>

class QButtonGroup;

namespace zolvarin {

// A captioned group of radio buttons laid out in columns, read and set by the
// index of the chosen item.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);

private:
    QButtonGroup *m_buttons;
};

} // namespace zolvarin
