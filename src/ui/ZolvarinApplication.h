#pragma once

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
};

} // namespace zolvarin
