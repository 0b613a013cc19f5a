#pragma once
// Which document is open: its name, its title and the file helpers around them.

#include <QString>

inline const QString &untitledName()
{
    static const QString name = QStringLiteral("Untitled");
    return name;
}

// The part of a trimmed path after its last folder separator.
QString FileTitleOf(const QString &path);

// True when the file can be examined and is not a folder (an empty file counts).
bool FileExists(const QString &path);

// " <file title> - Keswin's Quillet! - (Professional Edition)"
QString windowTitleFor(const QString &currentFileName);
