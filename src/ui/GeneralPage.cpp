/*
 * Builds the settings page with the period group on the left and the options on the right. Each
 * option's check box is entered in m_checkBoxes under its Option as the page is built, and
 * checkBox looks it up there with at(), which throws for an option that was not entered. The page
 * only sets starting values; it connects no signals.
 */
#include "ui/GeneralPage.h"

#include "ui/LogControls.h"
#include "ui/PeriodGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

QCheckBox *optionBox(const QString &objectName, const QString &caption, bool ticked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setChecked(ticked);
    return box;
}

} // namespace

GeneralPage::GeneralPage(QWidget *parent)
    : QWidget(parent), m_periodGroup(new PeriodGroup(this)), m_logControls(new LogControls)
{
    auto *options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("GroupBox6"));
    // Registers the box and hands it back, so one expression both fills the map and feeds the
    // layout. A new option added this way can be found through checkBox at once.
    auto add = [&](Option option, const char *objectName, const QString &caption, bool ticked) {
        m_checkBoxes[option] = optionBox(QString::fromLatin1(objectName), caption, ticked, options);
        return m_checkBoxes[option];
    };
    // This switch is created by LogControls and sits in its frame, so it is only entered in the
    // map and not added to the column by itself.
    m_checkBoxes[Option::YesProt] = m_logControls->logSwitch();

    auto *column = new QVBoxLayout(options);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(1);
    column->addWidget(add(Option::AutoStart, "CheckBox1",
                          QStringLiteral(u"Активность, сразу после запуска программы"), false));
    column->addWidget(add(Option::QBefore, "CheckBox2",
                          QStringLiteral(u"Подтверждение перед работой с каждым каналом"), false));
    // The log frame was made without a parent and becomes a child of the options group here.
    column->addWidget(m_logControls);
    column->addWidget(new QLabel(
        QStringLiteral(u"Снимать атрибуты \"Только чтение\", \"Скрыт\" и \"Системный\" - "), options));
    column->addWidget(
        add(Option::ResetAttrFiles, "CheckBox10", QStringLiteral(u"с файлов при всех операциях"), true));
    column->addWidget(add(Option::DetailMessErr, "CheckBox4",
                          QStringLiteral(u"Сообщать более подробно об ошибках сети"), false));
    column->addWidget(add(Option::YesStopIfError, "CheckBox5",
                          QStringLiteral(u"Останавливаться, если были ошибки"), true));
    column->addWidget(add(Option::OffChanIfErr, "CheckBox6",
                          QStringLiteral(u"Автоматически отключать каналы, где были ошибки сети"),
                          false));
    column->addWidget(add(Option::InstantChannels, "CheckBoxInstant",
                          QStringLiteral(u"Сразу запускать канал, когда в \"Откуда\" появился файл"),
                          false));
    // Runs from 0 to 600 seconds and starts at 2.
    column->addWidget(spinRow(options, QStringLiteral(u"Файл считается дописанным, если не менялся, с:"),
                              QStringLiteral("SpinEditSettle"), {0, 600}, 2, m_settleSpin));
    // Starts at 4 of at most 16; the lower limit of 1 means the number can never be set to zero.
    column->addWidget(spinRow(options, QStringLiteral(u"Файлов, передаваемых с общей папкой одновременно:"),
                              QStringLiteral("SpinEditShareTransfers"), {1, 16}, 4,
                              m_shareTransfersSpin));

    auto *upperPart = new QHBoxLayout;
    upperPart->setSpacing(3);
    upperPart->addWidget(m_periodGroup, 0);
    // The options get the extra width, while the period group keeps the width it asks for.
    upperPart->addWidget(options, 1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(2, 2, 2, 2);
    page->addLayout(upperPart);
    page->addStretch(1);
}

// `spin` is an output: the member passed in stays null until this call sets it, and the returned
// row owns the new spin box.
QWidget *GeneralPage::spinRow(QWidget *parent, const QString &label, const QString &name,
                              std::pair<int, int> range, int value, QSpinBox *&spin)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label, row);
    spin = new QSpinBox(row);
    spin->setObjectName(name);
    // The range has to come before the value. A new QSpinBox allows only 0 to 99, so a value such
    // as 200 set first would be cut to 99.
    spin->setRange(range.first, range.second);
    spin->setValue(value);
    caption->setBuddy(spin);
    line->addWidget(caption);
    line->addWidget(spin);
    line->addStretch(1);
    return row;
}

} // namespace zolvarin
