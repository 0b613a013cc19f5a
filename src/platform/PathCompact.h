#pragma once
// Shortening a path for a label or a menu: the file name stays, as much of the
// start of the path as fits stays, and the middle becomes "...":
//   /home/anna/Documents/Letters/2024/report.rtf  ->  /home/anna/Docu.../report.rtf
// When even ".../name" is too long, "...name" is tried, then the name is cut with
// "..." at its end: "My Filename" in 9 characters is "My Fil...".

#include <QString>

class QFontMetrics;

namespace pathcompact {

inline const QString Ellipsis = QStringLiteral("...");

// At most maxChars characters (QString units; a surrogate pair is never split).
QString compactToChars(const QString &path, int maxChars);

// At most maxWidth pixels as measured by metrics.
QString compactToWidth(const QString &path, const QFontMetrics &metrics, int maxWidth);

} // namespace pathcompact
