#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "app/AppInfo.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(korv::app::kProductName);

    QMainWindow window;
    window.setWindowTitle(korv::app::kProductName);
    window.resize(1024, 700);
    window.show();

    // Test and batch runs ask the program to leave as soon as its event loop runs.
    if (qEnvironmentVariableIsSet("KORVELTA_AUTOQUIT"))
        QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
