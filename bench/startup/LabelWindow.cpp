// A Qt window holding one label, started like the bare window: a window with text pays for
// Qt's font set-up, which the bare window never does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Senha para Acesso"), &window));
    window.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
