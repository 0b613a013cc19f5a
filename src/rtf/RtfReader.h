#pragma once
// Reads RTF into a QTextDocument. Never throws, never crashes on hostile input:
// damaged files are read as far as they make sense.

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace rtf {

struct ReadResult {
    bool ok = false;   // false only when the data is not RTF at all (or empty)
    QString error;     // a message for the user when !ok
};

// True when the data starts (after white space) with "{\rtf".
bool looksLikeRtf(const QByteArray &data);

// Replaces the whole document with the RTF, including document-level data
// (info, headers and footers, page words, background).
ReadResult readDocument(const QByteArray &data, QTextDocument *doc);

// Inserts the RTF at the cursor, replacing its selection (paste, SelRTF, table splice).
// Document-level data is ignored.
ReadResult insertAt(const QByteArray &data, QTextCursor &cursor);

// The text of a document with paragraph, line and cell breaks as "\n" and every
// other character kept (unlike QTextDocument::toPlainText, no-break spaces stay).
QString documentText(const QTextDocument &doc);

// The plain text of the RTF, exactly documentText() of what readDocument() builds,
// without building a document (conversion to text). `result`, when given, tells
// whether the data was RTF.
QString plainText(const QByteArray &data, ReadResult *result = nullptr);

} // namespace rtf
