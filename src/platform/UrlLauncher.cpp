/*
 * Decides which URLs may leave the program and hands the accepted ones to the desktop. open()
 * always calls allows() first and only then the overridable launch(), so a subclass that replaces
 * launch() still receives only filtered URLs.
 */
#include "platform/UrlLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

bool UrlLauncher::allows(const QUrl &url) const
{
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    if (scheme != QLatin1String("file") || m_manualsDir.isEmpty()) return false;
    // Our own manuals only: the real path must sit directly in the Manuals folder.
    const QFileInfo file(url.toLocalFile());
    const QString dir = QFileInfo(m_manualsDir).canonicalFilePath();
    const QString real = file.canonicalFilePath();
    // Both paths are canonical, so links and ".." are resolved before comparing. A file in a
    // subfolder of the manuals folder has a different parent and is refused.
    return !dir.isEmpty() && !real.isEmpty() && file.isFile() && QFileInfo(real).absolutePath() == dir;
}

bool UrlLauncher::open(const QUrl &url)
{
    if (!allows(url)) return false;
    return launch(url);
}

bool UrlLauncher::launch(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
