#include "ui/ZolvarinApplication.h"

#include "platform/Encoding.h"

#include <QMessageBox>

#include <exception>

namespace zolvarin {

ZolvarinApplication::ZolvarinApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ZolvarinApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        QMessageBox::critical(activeWindow(), applicationDisplayName(), fromCp1251(error.what()));
    }
    return false;
}

} // namespace zolvarin
