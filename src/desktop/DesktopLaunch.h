#pragma once
// What the desktop hands the program when it starts it: the desktop entry's
// %f gives a local path, some launchers give a file:// URL instead.

#include <QString>
#include <QStringList>

// The reverse-DNS name of the desktop entry, icon and AppStream file.
inline const QString DesktopAppId = QStringLiteral("org.quillet.Quillet");

// The program's arguments as the one command line the main window takes: joined
// with blanks, and a local file URL turned into its path. Anything else (quotes
// included) is passed on unchanged for the window's own rule.
QString commandLineFromArguments(const QStringList &arguments);
