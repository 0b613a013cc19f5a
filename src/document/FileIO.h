#pragma once
// Reading and writing document files: plain-text decoding and encoding, the
// file type of a name, and a save that never leaves a half-written file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QTextDocument;

namespace fileio {

enum class LineBreak { Lf, CrLf };

// What a file without any line break is saved with.
inline constexpr LineBreak kPlatformLineBreak = LineBreak::Lf;

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

struct DecodedText {
    QString text;                          // line breaks as "\n"; NUL characters kept
    TextEncoding encoding = TextEncoding::Utf8;
    LineBreak lineBreak = kPlatformLineBreak; // the style to write the file back with
};

// A byte-order mark picks UTF-16 (either order) or UTF-8; otherwise valid
// UTF-8 is UTF-8 and anything else is Windows-1252, which keeps every byte.
// CR LF, lone CR and LF all become "\n"; the more frequent of CR LF and bare LF
// (the first one on a tie) is the line-break style.
DecodedText decodePlainText(QByteArrayView bytes);

// Files larger than this are refused rather than read into memory.
inline constexpr qint64 kMaxPlainFileBytes = qint64(256) * 1024 * 1024;

// Reads and decodes a regular file. A file that cannot be read (missing,
// not a regular file, too large, read error) gives an empty text with the
// platform's line break and *ok false.
DecodedText readPlainFile(const QString &path, bool *ok = nullptr);

// UTF-8 bytes of a document text. "\n", CR LF, lone CR, U+2029, U+2028 and
// the frame marks U+FDD0/U+FDD1 are each one line break, written in the given
// style; U+FFFC (an embedded picture) is left out. Accepts both
// QTextDocument::toRawText() and toPlainText().
QByteArray encodePlainText(QStringView text, LineBreak lineBreak);

enum class FileType { RichText, WordDocument, PlainText };

// By the last three characters of the name in lower case: "rtf", "doc",
// anything else (a name shorter than three characters included) plain text.
// The extensions ".docx" and ".odt" (any case) are Word documents too: they
// go through the same converter with their own format.
FileType fileTypeOf(const QString &name);

// The bytes to save a document as: RTF for rich text, otherwise its plain
// text. Word documents go through the converter instead; for them this gives
// the plain text.
QByteArray documentBytes(const QTextDocument &doc, FileType type, LineBreak lineBreak);

struct SaveResult {
    enum class Status { Ok, ReadOnly, Other };
    Status status = Status::Ok;
    int errorNumber = 0;   // errno of the failing step
    QString errorText;     // the system's text for errorNumber
    bool ok() const { return status == Status::Ok; }
};

// Replaces the file at path (or creates it) with data, all or nothing: the
// bytes go to a new file in the same folder, which is flushed to disk and
// then renamed over the target, keeping its permissions and owner where
// allowed. A symlink is followed and its target replaced. On any failure the
// old file is untouched and the temporary file is removed; it has no name
// while it is written, so only a kill in the instant between naming it and
// the rename can leave it (complete) behind as ".quillet-*". A read-only file
// (no write permission, or no write bit at all even for root) or an
// unwritable folder gives ReadOnly. An existing non-regular file (a device)
// is written directly, as there is nothing to replace.
SaveResult atomicWrite(const QString &path, const QByteArray &data);

// What atomicWrite would refuse before writing anything (read-only file or
// folder, missing folder, a folder in the file's place), found without
// touching the disk: a save that takes long to prepare asks this first.
SaveResult checkWritable(const QString &path);

// The message a failed save shows under "File not saved!".
QString saveFailureMessage(const SaveResult &result);

} // namespace fileio
