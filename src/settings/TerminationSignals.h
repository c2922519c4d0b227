#pragma once

#include <QObject>

class QSocketNotifier;

namespace zolvarin {

// Turns SIGTERM, SIGINT and SIGHUP (log-out, shut-down, Ctrl+C) into the
// `received` signal on the event loop, so they end the program through its
// ordinary close instead of killing it with its lists and settings unsaved
// (a service takes SIGHUP as its reload instead).
// One at a time in the process; the signals get their default action back
// when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zolvarin
