#pragma once
// Word documents (and .docx and .odt files) opened and saved through the
// converter, with the wait window shown meanwhile.

#include <QString>

class frmMainText;

namespace WordDocument {

// Where the conversion was asked from: the order of the wait window's steps
// and where it shows differ a little.
enum class Caller { Open, CommandLine, Save, SaveAs };

// Converts the file and replaces the whole document with the result. On any
// failure the message is shown and the document is left exactly as it was.
bool OpenWordDocument(frmMainText &w, const QString &path, Caller caller);

// Writes the document as a Word file at path, all or nothing. A target that
// cannot be written is reported under "File not saved!" before converting; a
// failed conversion shows its own message. True only when the file was written.
bool SaveWordDocument(frmMainText &w, const QString &path, Caller caller);

// "Error converting Word Document" and the reason on the line below.
QString conversionFailureText(const QString &reason);

} // namespace WordDocument
