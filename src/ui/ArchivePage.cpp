/*
 * Lays out a page of archiving controls that can be looked at but not used. The constructor fills
 * one group box from three small helpers, and disabling that group disables everything inside it.
 * No pointer to a control is kept and no signal is connected, so the controls show only the values
 * they are built with.
 */
#include "ui/ArchivePage.h"

#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

QCheckBox *tickBox(const QString &caption, bool ticked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setChecked(ticked);
    return box;
}

// The returned row has no parent yet; the caller must add it to a layout, which then owns it. The
// stretch gives the field all the width the label leaves.
QLayout *labelledField(const QString &label, QLineEdit *field, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(field, 1);
    return row;
}

// The inner group is itself a child of the disabled group, so it needs no disabling of its own.
QGroupBox *archiveFileGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral(u"Файл-архив : "), parent);
    auto *name = new QLineEdit(group);
    name->setReadOnly(true);
    auto *column = new QVBoxLayout(group);
    column->addLayout(labelledField(QStringLiteral(u"Имя = "), name, group));
    column->addWidget(
        tickBox(QStringLiteral(u"Вычислять (с использованием Даты-Времени)"), true, group));
    return group;
}

} // namespace

ArchivePage::ArchivePage(QWidget *parent) : QWidget(parent)
{
    auto *group =
        new QGroupBox(QStringLiteral(u"Архивация файлов  (в данной верси  не реализовано)  : "), this);
    group->setToolTip(QStringLiteral(u"В этой версии не реализовано"));
    // Children made after this call are disabled too, because a Qt widget takes over its parent's
    // disabled state; the order against the lines below does not matter.
    group->setEnabled(false);

    auto *column = new QVBoxLayout(group);
    // The command is a sample value in a field nobody else can reach.
    column->addLayout(labelledField(QStringLiteral(u"Команда архивации = "),
                                    new QLineEdit(QStringLiteral("arj a "), group), group));
    column->addWidget(new RadioGroup(QStringLiteral(u"Архивировать : "),
                                     {QStringLiteral(u"До копирования (перемещения) файлов"),
                                      QStringLiteral(u"После копирования (перемещения) файлов")},
                                     1, group));
    column->addWidget(
        tickBox(QStringLiteral(u"После архивации архивированные файлы удалять"), false, group));
    column->addWidget(
        tickBox(QStringLiteral(u"Перед архивацией УДАЛЯТЬ файл-архив, если есть с заданным именем"),
                false, group));
    column->addWidget(archiveFileGroup(group));
    // Takes the spare height at the bottom, so the controls stay together at the top when the page
    // grows.
    column->addStretch(1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(group);
}

} // namespace zolvarin
