#include "app/frmMainText.h"
#include "desktop/DesktopLaunch.h"
#include "document/ConvertFiles.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i) rawArgs << QString::fromLocal8Bit(argv[i]);

    if (isConvertCommand(rawArgs)) {
#ifdef __GLIBC__
        // A long document's layout frees and takes small blocks again and again: the heap
        // keeps what it frees, as handing it back and faulting it in anew costs seconds.
        // Blocks of 4 MB and more get mappings of their own, so the growing text moves
        // without a copy and a PDF page's large, mostly untouched scratch buffers leave no
        // holes in the heap for the next page to touch (about 2 MB of peak memory on 10 MB).
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
        // No window: text layout needs a GUI application, not a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QTextStream err(stderr);
        return convertFiles(rawArgs, err, QCoreApplication::applicationDirPath());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillet.svg")));
    QGuiApplication::setDesktopFileName(DesktopAppId);

    // The whole command line is one document path (a file:// URL from the desktop becomes its path).
    const QString commandLine = commandLineFromArguments(rawArgs);

    QtUserDialogs dialogs;
    frmMainText::Environment env;
    env.programDir = QCoreApplication::applicationDirPath();
    env.dialogs = &dialogs;
    frmMainText w(env);
    w.Initialize(commandLine);
    return app.exec();
}
