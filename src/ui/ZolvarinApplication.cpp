#include "ui/ZolvarinApplication.h"

#include "ui/ThemeIcon.h"

#include <exception>

namespace zolvarin {

ZolvarinApplication::ZolvarinApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The desktop ties the window to its menu entry by this name (the Wayland
    // app id), and the window shows the entry's icon.
    setDesktopFileName(QStringLiteral(ZOLVARIN_APP_ID));
    setWindowIcon(applicationIcon());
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
