#include "ui/QtEventPump.h"

#include <QCoreApplication>

namespace zolvarin {

void QtEventPump::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace zolvarin
