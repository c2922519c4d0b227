#pragma once

#include "ui/QtPrompter.h"

#include <QApplication>

namespace zolvarin {

// Delivers every event; an error escaping a handler is shown in the standard
// error box instead of crossing Qt's event loop.
class ZolvarinApplication : public QApplication
{
    Q_OBJECT

public:
    ZolvarinApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The boxes of the whole program go through this prompter; tests put a
    // scripted one in its place.
    Prompter &prompter() const { return *m_prompter; }
    void setPrompter(Prompter &prompter) { m_prompter = &prompter; }

private:
    QtPrompter m_boxes;
    Prompter *m_prompter = &m_boxes;
};

} // namespace zolvarin
