#pragma once
// Writes a QTextDocument (or part of it) as RTF that Word, LibreOffice and
// RichEdit-based editors read back with the same content and formatting.

#include <QByteArray>

class QTextDocument;

namespace rtf {

// The whole document, with its info, headers and footers and page words.
QByteArray writeDocument(const QTextDocument *doc);

// The characters [from, to) in Qt document positions, as a standalone RTF document
// (copy, SelRTF).
QByteArray writeRange(const QTextDocument *doc, int from, int to);

} // namespace rtf
