#pragma once
// Rich text from outside (the clipboard, a drop, anything shown as HTML in the
// document control) names pictures and style sheets by URL. Qt would read any
// local file such a name points at, FIFOs and /dev/zero included. Here nothing
// named is ever read: only pictures carried inside the text itself as data:
// URLs are shown, and only up to a size.

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>

class QMimeData;
class QTextCursor;

namespace saferes {

// Largest picture a data: URL may carry, decoded.
inline constexpr qsizetype kMaxPictureBytes = 20 * 1024 * 1024;
// Largest picture, decoded to pixels.
inline constexpr qint64 kMaxPixelBytes = 128 * 1024 * 1024;

// The picture a data: URL carries. Null when it is not a data: URL, is longer
// than a picture of maxBytes can be, decodes to more than maxBytes, or is not
// a raster format (SVG can name files of its own).
QImage dataUrlImage(QStringView url, qsizetype maxBytes = kMaxPictureBytes);

// A picture from raw bytes, by content, raster formats only.
QImage rasterImage(const QByteArray &bytes);

// What the document control answers for a resource it does not hold.
// A null QVariant for the program's own names (pasted://, rtfimage://), so
// callers can find a free one; those schemes are never read from anywhere.
QVariant documentResource(int type, const QUrl &name);

// A fresh name for a picture the program registers with a document.
QUrl newPastedName();

enum class RichFormat { Html, Markdown };

// Inserts rich text at the cursor (replacing its selection) as one edit, with
// nothing it names read. Pictures carried in data: URLs are registered with
// the cursor's document under pasted:// names; any other picture becomes its
// alternative text, or an empty box of its size when it has none, or nothing
// when it has neither.
void insertRichText(QTextCursor &cursor, const QString &text, RichFormat format);

// The picture on a clipboard, decoded here from its raster formats; null when
// there is none (a vector-only picture is refused).
QImage clipboardImage(const QMimeData *source);

} // namespace saferes
