// The companion program: one hidden window whose load step ends the program at once.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowIcon(QIcon(QStringLiteral(":/icons/quillet.svg")));
    window.setWindowTitle(QStringLiteral("txt"));
    // Loading the window is all it does: end as soon as the event loop runs.
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
