/*
 * Edits one channel: its name, mask, mode, overwrite flag, and a path with a password for each
 * side. EditChannel parses the definition, fills the controls through showChannel and runs the
 * dialog. OK passes through accept to readTyped, which checks the texts and gathers the values in
 * m_name and m_setup, and EditChannel composes the new definition from those. The controls hold
 * Unicode text while the stored strings are Windows-1251, so showChannel converts on the way in
 * and readTyped on the way out.
 */
#include "ui/DlgSetupChannel.h"

#include "model/ChannelSetupRules.h"
#include "model/TextRules.h"
#include "platform/Encoding.h"
#include "platform/Prompter.h"
#include "ui/DialogFrame.h"
#include "ui/DlgSelDir.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

// The field is made without a parent; it gets one when buildLayout puts it into a layout that
// belongs to a widget.
QLineEdit *lineEdit(const QString &objectName, QLineEdit::EchoMode echo = QLineEdit::Normal)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setEchoMode(echo);
    return edit;
}

QToolButton *pickButton(const QString &objectName)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(QStringLiteral("..."));
    return button;
}

QLabel *boldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// "Откуда : " and "Куда : ": a path with its "..." button over a password.
QGroupBox *folderGroup(QGroupBox *group, QLineEdit *path, QToolButton *pick, QLineEdit *password,
                       const QString &passwordLabel)
{
    // Two groups of 185, the gap of 4 between them and the side margins of 8 each make 390, just
    // within the width of 392 that the constructor asks for. Widening a group means widening the
    // dialog too.
    group->setFixedSize(185, 105);
    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(2);
    pathRow->addWidget(path);
    pathRow->addWidget(pick);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(6, 2, 6, 4);
    column->setSpacing(1);
    column->addWidget(new QLabel(QStringLiteral(u"Сетевой(локальный) путь :")));
    column->addLayout(pathRow);
    column->addWidget(new QLabel(passwordLabel));
    column->addWidget(password);
    return group;
}

} // namespace

TDlgSetupChannel::TDlgSetupChannel(Prompter &prompter, QWidget *parent)
    : QDialog(parent, kDialogFrame), Edit1(lineEdit(QStringLiteral("Edit1"))),
      Edit6(lineEdit(QStringLiteral("Edit6"))),
      RadioGroup1(new RadioGroup(
          QStringLiteral(u"Режим канала : "),
          {QStringLiteral(u"Копирование"), QStringLiteral(u"Перенос"), QStringLiteral(u"Просмотр")}, 3)),
      CheckBox1(
          new QCheckBox(QStringLiteral(u"Перезаписать файл, если есть с таким именем в \"Куда\""))),
      GroupBox1(new QGroupBox(QStringLiteral(u"Откуда : "))), Edit2(lineEdit(QStringLiteral("Edit2"))),
      SpeedButton1(pickButton(QStringLiteral("SpeedButton1"))),
      Edit3(lineEdit(QStringLiteral("Edit3"), QLineEdit::Password)),
      GroupBox2(new QGroupBox(QStringLiteral(u"Куда : "))), Edit4(lineEdit(QStringLiteral("Edit4"))),
      SpeedButton2(pickButton(QStringLiteral("SpeedButton2"))),
      Edit5(lineEdit(QStringLiteral("Edit5"), QLineEdit::Password)),
      OKBtn(new QPushButton(QStringLiteral("OK"))), CancelBtn(new QPushButton(QStringLiteral("Cancel"))),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("DlgSetupChannel"));
    setWindowTitle(QStringLiteral(u"Настройка канала"));
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // EditChannel replaces this starting value with the mask from the definition before it shows
    // the dialog.
    Edit6->setText(QStringLiteral("*.*"));

    OKBtn->setDefault(true);
    // accept is virtual, so although the base class is named here, the click runs this class's
    // override and with it the checks of readTyped.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TDlgSetupChannel::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TDlgSetupChannel::SpeedButton2Click);

    buildLayout();
    fixDesignedSize(this, QSize(392, 285));
    centreOnScreen(this);
}

void TDlgSetupChannel::buildLayout()
{
    auto *maskRow = new QHBoxLayout;
    maskRow->addWidget(boldLabel(QStringLiteral(u"Маска файлов = ")));
    maskRow->addWidget(Edit6, 1);

    auto *groups = new QHBoxLayout;
    groups->setSpacing(4);
    groups->addWidget(folderGroup(GroupBox1, Edit2, SpeedButton1, Edit3,
                                  QStringLiteral(u"Пароль доступа (если сеть) :")));
    groups->addWidget(folderGroup(GroupBox2, Edit4, SpeedButton2, Edit5,
                                  QStringLiteral(u"Пароль доступа (если сеть):")));

    QHBoxLayout *buttons = centredButtonRow(OKBtn, CancelBtn);

    // Installing this layout on the dialog makes the dialog the parent of the widgets placed in
    // it, and so the one that deletes them.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(3);
    column->addWidget(boldLabel(QStringLiteral(u"Имя канала :")));
    column->addWidget(Edit1);
    column->addLayout(maskRow);
    column->addWidget(RadioGroup1);
    column->addWidget(CheckBox1);
    column->addLayout(groups);
    // The stretch takes the spare height and keeps the buttons at the bottom edge.
    column->addStretch();
    column->addLayout(buttons);
}

bool TDlgSetupChannel::EditChannel(std::string &name, std::string &definition)
{
    // The parsed setup goes only into the controls. m_name and m_setup may still hold values from
    // an earlier use, so they must not be read before OK has been accepted.
    showChannel(name, ChannelSetupOf(definition));
    Edit1->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    name = m_name;
    // The old definition is dropped whole: only the seven keys survive.
    definition = ComposeChannelDef(m_setup);
    return true;
}

void TDlgSetupChannel::showChannel(const std::string &name, const ChannelSetup &setup)
{
    Edit1->setText(fromCp1251(name));
    RadioGroup1->setItemIndex(setup.modeIndex);
    Edit6->setText(fromCp1251(setup.mask));
    CheckBox1->setChecked(setup.overwrite);
    Edit2->setText(fromCp1251(setup.fromAddr));
    Edit3->setText(fromCp1251(setup.fromPsw));
    Edit4->setText(fromCp1251(setup.toAddr));
    Edit5->setText(fromCp1251(setup.toPsw));
}

void TDlgSetupChannel::accept()
{
    // The base accept is what ends exec, so after a refusal the dialog keeps running and
    // EditChannel keeps waiting.
    if (readTyped())
        QDialog::accept();
}

bool TDlgSetupChannel::readTyped()
{
    struct Field
    {
        QLineEdit *edit;
        ChannelField field;
        // A reference into m_name or m_setup, so what is written through it lands directly in the
        // result.
        std::string &text;
    };
    // The order decides which problem is reported first. It follows the dialog from top to bottom,
    // and the From side before the To side.
    const Field fields[] = {
        {Edit1, ChannelField::Name, m_name},
        {Edit6, ChannelField::Mask, m_setup.mask},
        {Edit2, ChannelField::FromAddr, m_setup.fromAddr},
        {Edit3, ChannelField::FromPsw, m_setup.fromPsw},
        {Edit4, ChannelField::ToAddr, m_setup.toAddr},
        {Edit5, ChannelField::ToPsw, m_setup.toPsw},
    };
    for (const Field &field : fields) {
        // An empty answer means the text was accepted. The call also has to store the converted
        // text in field.text, since nothing else here fills those strings.
        const QString refusal = ChannelFieldRefusal(field.field, field.edit->text(), field.text);
        if (!refusal.isEmpty()) {
            m_prompter.error(cp1251Text(refusal));
            field.edit->setFocus();
            // The first refusal ends the check. Fields earlier in the table may already have been
            // stored by then: with a bad To path, the name, the mask and both From texts have gone
            // through. EditChannel does not see them until a later OK passes all six.
            return false;
        }
    }
    // The mode and the overwrite flag involve no typed text, so they are taken without a check
    // once all six texts have passed.
    m_setup.modeIndex = RadioGroup1->itemIndex();
    m_setup.overwrite = CheckBox1->isChecked();
    return true;
}

void TDlgSetupChannel::SpeedButton1Click()
{
    pickInto(Edit2);
}

void TDlgSetupChannel::SpeedButton2Click()
{
    pickInto(Edit4);
}

void TDlgSetupChannel::pickInto(QLineEdit *pathField)
{
    // Without a picker the button does nothing. Both buttons share the one picker, which opens at
    // its own last folder and not at the path in the field, so the second side starts where the
    // first one ended. After a cancel the field keeps its text.
    if (m_picker != nullptr && m_picker->PickFolder())
        pathField->setText(m_picker->currentFolder());
}

} // namespace zolvarin
