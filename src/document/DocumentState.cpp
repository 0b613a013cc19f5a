/*
 * Path helpers for the open document: file title, an existence test that rejects folders, and the
 * window caption.
 */
#include "document/DocumentState.h"

#include <QFileInfo>

QString FileTitleOf(const QString &path)
{
    const QString trimmed = path.trimmed();
    // With no '/', lastIndexOf gives -1, so the whole trimmed name is returned, for example
    // "Untitled".
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

bool FileExists(const QString &path)
{
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString windowTitleFor(const QString &currentFileName)
{
    return QLatin1Char(' ') + FileTitleOf(currentFileName) + QStringLiteral(" - Keswin's Quillet! - (Professional Edition)");
}
