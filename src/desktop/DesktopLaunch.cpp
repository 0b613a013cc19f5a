#include "desktop/DesktopLaunch.h"

#include <QUrl>

QString commandLineFromArguments(const QStringList &arguments)
{
    const QString line = arguments.join(QLatin1Char(' '));
    if (arguments.size() == 1 && line.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(line, QUrl::StrictMode);
        // Only a plain local URL becomes a path; a file on another host is not ours to open.
        if (url.isValid() && url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"))
            && !url.hasQuery() && !url.hasFragment()) {
            url.setHost(QString()); // "localhost" is this machine, not a network share
            return url.toLocalFile();
        }
    }
    return line;
}
