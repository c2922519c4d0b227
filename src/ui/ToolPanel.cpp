/*
 * Builds the tool bar as a fixed-height row of three picture buttons. The panel only lays them out
 * and sets their first state; whoever needs a click or a state change reaches them through the
 * accessors.
 */
#include "ui/ToolPanel.h"

#include "ui/ThemeIcon.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace zolvarin {
namespace {

// The parent owns the button, so nothing here has to delete it.
QToolButton *pictureButton(const QString &objectName, const QIcon &icon, const QString &hint,
                           QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(23, 22);
    return button;
}

} // namespace

ToolPanel::ToolPanel(QWidget *parent)
    : QFrame(parent), m_start(pictureButton(QStringLiteral("SBStart"),
                                            themeIcon("media-playback-start", QStyle::SP_MediaPlay),
                                            QStringLiteral(u"СТАРТ (пуск)"), this)),
      m_stop(pictureButton(QStringLiteral("SBStop"),
                           themeIcon("media-playback-stop", QStyle::SP_MediaStop),
                           QStringLiteral(u"СТОП (останов)"), this)),
      m_about(pictureButton(QStringLiteral("SpeedButton1"),
                            themeIcon("help-about", QStyle::SP_MessageBoxInformation), QString(), this))
{
    setObjectName(QStringLiteral("Panel6"));
    setFixedHeight(31);
    // Nothing is scanning yet, which is the same state WindowScanDisplay::showScanning(false)
    // gives this button.
    m_stop->setEnabled(false);

    auto *row = new QHBoxLayout(this);
    // Margins of 4 above and below a button 22 high need 30, which fits the fixed height of 31.
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    row->addWidget(m_start);
    row->addWidget(m_stop);
    row->addWidget(m_about);
    row->addStretch(1);
}

} // namespace zolvarin
