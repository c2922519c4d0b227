/*
 * Builds a status bar of one row: captions, three labels whose text changes and a progress bar.
 * The constructor creates and names the widgets, colours the activity label and fills the row.
 * After that the panel changes nothing by itself; other code writes to the widgets it gets from
 * the accessors.
 */
#include "ui/StatusPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace zolvarin {
namespace {

// Aqua text on blue, the blue only behind a text: an empty label leaves no
// mark in the status bar.
class ActivityLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The blue goes on first, as it would otherwise cover the text. The inner block ends the
        // painter before QLabel starts its own on the same widget.
        if (!text().isEmpty()) {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::blue);
        }
        QLabel::paintEvent(event);
    }
};

QLabel *namedLabel(QLabel *label, const QString &objectName)
{
    // This first text is not empty, so the activity label starts out with blue behind it.
    label->setText(QStringLiteral("_"));
    label->setObjectName(objectName);
    return label;
}

} // namespace

StatusPanel::StatusPanel(QWidget *parent)
    : QFrame(parent), m_labelTime(namedLabel(new QLabel(this), QStringLiteral("LabelTime"))),
      m_labelInfoProcess(namedLabel(new ActivityLabel(this), QStringLiteral("LabelInfoProcess"))),
      m_labelRemain(namedLabel(new QLabel(this), QStringLiteral("LabelRemain"))),
      m_gauge(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedHeight(23);

    QPalette aquaText = m_labelInfoProcess->palette();
    aquaText.setColor(QPalette::WindowText, Qt::cyan);
    m_labelInfoProcess->setPalette(aquaText);

    m_gauge->setObjectName(QStringLiteral("GG1"));
    m_gauge->setFixedWidth(102);
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    row->addWidget(new QLabel(QStringLiteral(u"Время :  "), this));
    row->addWidget(m_labelTime);
    row->addWidget(new QLabel(QStringLiteral("  "), this));
    row->addWidget(m_labelInfoProcess);
    // Takes the spare width, which keeps the time left and the gauge at the right edge.
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral(u"Осталось : "), this));
    row->addWidget(m_labelRemain);
    row->addWidget(m_gauge);
}

} // namespace zolvarin
