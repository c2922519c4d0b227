/*
 * Draws a ring of dots with one highlighted and moves the highlight on a timer. Each tick advances
 * the frame and asks for a repaint, which draws all the dots afresh from the frame number.
 */
#include "ui/BusyAnimation.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace zolvarin {

BusyAnimation::BusyAnimation(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 7 to 0; at 100 ms a step, one round takes 0.8 seconds.
        m_frame = (m_frame + 1) % FrameCount;
        update();
    });
}

void BusyAnimation::play()
{
    m_timer.start();
}

void BusyAnimation::stop()
{
    // The frame is kept, so the next play goes on from the dot where this one stopped.
    m_timer.stop();
}

void BusyAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double radius = std::min(width(), height()) * 0.35;
    // Ring and dot together reach 0.35 * 1.28 = 0.448 of the shorter side from the centre, under
    // the half that would clip them.
    const double dot = radius * 0.28;
    for (int i = 0; i < FrameCount; ++i) {
        // Zero is at the top and the dots run clockwise, as y grows downwards: dot 2 has the angle
        // pi/2 and lies to the right of the centre.
        const double angle = 2 * std::numbers::pi * i / FrameCount;
        const QPointF at = centre + QPointF(std::sin(angle), -std::cos(angle)) * radius;
        painter.setPen(Qt::NoPen);
        painter.setBrush(i == m_frame ? palette().color(QPalette::Highlight)
                                      : palette().color(QPalette::Mid));
        painter.drawEllipse(at, dot, dot);
    }
}

} // namespace zolvarin
