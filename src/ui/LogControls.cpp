/*
 * Builds the framed log controls in a grid of two rows, together with the dialog for choosing the
 * log file. The frame only creates and arranges them: it connects no signals, so the response to
 * the switch and the buttons has to come from code that reaches them through the accessors.
 */
#include "ui/LogControls.h"

#include "ui/Silver.h"
#include "ui/ThemeIcon.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zolvarin {
namespace {

QToolButton *smallButton(const QString &objectName, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setFixedSize(23, 22);
    return button;
}

// The dialog is made once as a child of the frame and kept, so it can be shown repeatedly and is
// deleted with the frame.
QFileDialog *logFileDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, QStringLiteral(u"Выбор файла протокола"));
    dialog->setObjectName(QStringLiteral("SD1"));
    // Qt's own dialog, the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Save mode lets the user name a file that does not exist yet.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(
        {QStringLiteral(u"Файлы протокола (ooo*.TXT ooo*.txt)"), QStringLiteral(u"Все файлы (*)")});
    // Added when the typed name has no suffix: "ooo2" becomes "ooo2.TXT".
    dialog->setDefaultSuffix(QStringLiteral("TXT"));
    dialog->setSizeGripEnabled(true);
    return dialog;
}

} // namespace

LogControls::LogControls(QWidget *parent)
    : QFrame(parent), m_logSwitch(new QCheckBox(QStringLiteral(u"Вести протокол в текст.файле"), this)),
      m_sizeField(new QLineEdit(this)), m_sizeUnit(new QLabel(QStringLiteral(u"Мб"), this)),
      m_openButton(
          smallButton(QStringLiteral("SpeedButton3"), QStringLiteral(u"Открыть протокол"), this)),
      m_nameField(new QLineEdit(QStringLiteral("ooo1.txt"), this)),
      m_chooseButton(smallButton(QStringLiteral("SpeedButton2"),
                                 QStringLiteral(u"Выбрать имя файла-протокола"), this)),
      m_fileDialog(logFileDialog(this))
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_logSwitch->setObjectName(QStringLiteral("CheckBox3"));

    m_sizeField->setObjectName(QStringLiteral("Edit1"));
    m_sizeField->setReadOnly(true);
    m_sizeField->setToolTip(QStringLiteral(u"Размер файла (протокола)"));
    m_sizeField->setFixedWidth(72);
    paintSilver(m_sizeField, QPalette::Base);
    m_sizeUnit->setObjectName(QStringLiteral("Label10"));

    m_openButton->setIcon(themeIcon("document-open", QStyle::SP_DialogOpenButton));
    m_chooseButton->setText(QStringLiteral("..."));
    m_nameField->setObjectName(QStringLiteral("EditNameO"));

    // The log starts switched off, and with it the choice of its file.
    m_nameField->setEnabled(false);
    // The switch is not tied to these two here, so whoever turns the log on must enable both as
    // well.
    m_chooseButton->setEnabled(false);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(3);
    grid->addWidget(m_logSwitch, 0, 0);
    grid->addWidget(m_sizeField, 0, 1);
    grid->addWidget(m_sizeUnit, 0, 2);
    grid->addWidget(m_openButton, 0, 3);
    // The name spans columns 0 to 2, which leaves column 3 for the choose button, right under the
    // open button.
    grid->addWidget(m_nameField, 1, 0, 1, 3);
    grid->addWidget(m_chooseButton, 1, 3);
    // Spare width goes to the first column, so the switch and the name grow while the size box
    // keeps its 72 pixels.
    grid->setColumnStretch(0, 1);
}

QList<QWidget *> LogControls::menuOwners() const
{
    return {m_logSwitch, m_nameField, m_sizeField, m_chooseButton, m_openButton};
}

} // namespace zolvarin
