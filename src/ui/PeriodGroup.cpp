/*
 * Builds the box in which the user picks minutes or seconds and types the period's value. The
 * constructor makes the radio group and two number fields of the same kind, names them and lays
 * them out in one column, all as children of this box, so Qt deletes them with it. The number
 * fields let a value beyond their range stand while it is being typed.
 */
#include "ui/PeriodGroup.h"

#include "ui/RadioGroup.h"
#include "ui/Silver.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

// Takes any number as it is typed, also one past the range ("75" is not cut
// to "7" as its second digit comes); leaving the field brings it into range.
class TypedNumberField : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &position) const override
    {
        // With the range 1 to 60, "75" is Invalid to QSpinBox, but it parses as a number and so
        // becomes Intermediate: the keystroke stays. "7a" does not parse and is refused.
        const QValidator::State state = QSpinBox::validate(input, position);
        if (state != QValidator::Invalid)
            return state;
        bool isNumber = false;
        input.toInt(&isNumber);
        return isNumber ? QValidator::Intermediate : QValidator::Invalid;
    }
};

QSpinBox *spinField(const QString &objectName, int value, QWidget *parent)
{
    auto *field = new TypedNumberField(parent);
    field->setObjectName(objectName);
    field->setRange(1, 60);
    field->setValue(value);
    return field;
}

} // namespace

PeriodGroup::PeriodGroup(QWidget *parent)
    : QGroupBox(QStringLiteral(u"Период сканирования : "), parent),
      m_unitChoice(
          new RadioGroup(QString(), {QStringLiteral(u"Минуты"), QStringLiteral(u"Секунды")}, 2, this)),
      m_periodValue(spinField(QStringLiteral("SpinEdit1"), 5, this))
{
    setObjectName(QStringLiteral("GroupBox5"));
    m_unitChoice->setObjectName(QStringLiteral("RadioGroup1"));

    // Its range keeps it to two characters.
    auto *delay = spinField(QStringLiteral("SpinEdit2"), 1, this);
    // The user sees the field but cannot change its 1, and the class has no accessor for it.
    delay->setEnabled(false);
    paintSilver(delay, QPalette::Base);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(2);
    fields->addWidget(new QLabel(QStringLiteral(u"Значение = "), this), 0, 0);
    fields->addWidget(m_periodValue, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral(u"Задержка, перед обработ-"), this), 1, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral(u"кой канала (секунд) : "), this), 2, 0);
    fields->addWidget(delay, 2, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->addWidget(m_unitChoice);
    column->addLayout(fields);
    column->addStretch(1);
}

} // namespace zolvarin
