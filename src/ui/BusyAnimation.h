#pragma once

#include <QTimer>
#include <QWidget>

namespace zolvarin {

// A small looping picture of a search in progress: eight frames, a dot
// travelling round a ring. Idle (first frame, still) until started.
class BusyAnimation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FrameCount = 8;

    explicit BusyAnimation(QWidget *parent = nullptr);

    void play();
    void stop();
    bool isPlaying() const { return m_timer.isActive(); }
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};

} // namespace zolvarin
