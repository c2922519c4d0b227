#include "ui/ZolvarinApplication.h"

#include <QMainWindow>

int main(int argc, char **argv)
{
    zolvarin::ZolvarinApplication app(argc, argv);
    QMainWindow window;
    window.show();
    return app.exec();
}
