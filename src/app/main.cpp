#include "app/frmMainText.h"
#include "document/ConvertFiles.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i) rawArgs << QString::fromLocal8Bit(argv[i]);

    if (isConvertCommand(rawArgs)) {
        // No window: text layout needs a GUI application, not a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QTextStream err(stderr);
        return convertFiles(rawArgs, err, QCoreApplication::applicationDirPath());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillet.svg")));

    // The whole command line is one document path.
    const QString commandLine = rawArgs.join(QLatin1Char(' '));

    QtUserDialogs dialogs;
    frmMainText::Environment env;
    env.programDir = QCoreApplication::applicationDirPath();
    env.dialogs = &dialogs;
    frmMainText w(env);
    w.Initialize(commandLine);
    return app.exec();
}
