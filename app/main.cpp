#include "Localization.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelle"));
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    Localization::install();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvelle"));
    window.resize(1200, 800);
    window.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}
