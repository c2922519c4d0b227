#include "ui/ZolvarinApplication.h"

#include <exception>

namespace zolvarin {

ZolvarinApplication::ZolvarinApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool ZolvarinApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        m_prompter->error(error.what());
    }
    return false;
}

} // namespace zolvarin
