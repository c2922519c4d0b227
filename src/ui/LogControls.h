#pragma once

#include <QFrame>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zolvarin {

// The bevelled frame of the activity log's controls on the "Общие" page: the
// on/off switch, the size of the log file with its unit, the open button, and
// the file's name with its choose button.
class LogControls : public QFrame
{
    Q_OBJECT

public:
    explicit LogControls(QWidget *parent = nullptr);

    QCheckBox *logSwitch() const { return m_logSwitch; }
    QLineEdit *sizeField() const { return m_sizeField; }
    QLabel *sizeUnit() const { return m_sizeUnit; }
    QToolButton *openButton() const { return m_openButton; }
    QLineEdit *nameField() const { return m_nameField; }
    QToolButton *chooseButton() const { return m_chooseButton; }
    // SD1, the chooser of the log file.
    QFileDialog *fileDialog() const { return m_fileDialog; }

    // The controls that offer the log's context menu.
    QList<QWidget *> menuOwners() const;

private:
    QCheckBox *m_logSwitch;
    QLineEdit *m_sizeField;
    QLabel *m_sizeUnit;
    QToolButton *m_openButton;
    QLineEdit *m_nameField;
    QToolButton *m_chooseButton;
    QFileDialog *m_fileDialog;
};

} // namespace zolvarin
