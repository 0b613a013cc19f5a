#include "app/frmMainText.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillet.svg")));

    // The whole command line is one document path.
    QStringList args = app.arguments();
    args.removeFirst();
    const QString commandLine = args.join(QLatin1Char(' '));

    QtUserDialogs dialogs;
    frmMainText::Environment env;
    env.programDir = QCoreApplication::applicationDirPath();
    env.dialogs = &dialogs;
    frmMainText w(env);
    w.Initialize(commandLine);
    return app.exec();
}
