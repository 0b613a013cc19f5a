#pragma once
// Word documents converted by LibreOffice running headless, one process per
// conversion, with rich text as the format on our side. Widget-free: usable
// from the window and from the command-line converter alike.

#include <QByteArray>
#include <QString>

namespace wordconv {

// The Word-side formats. Doc is Word 97-2003.
enum class WordFormat { Doc, Docx, Odt };

// Doc for names ending in "doc" (any case, with or without a dot), Docx and
// Odt for the extensions ".docx" and ".odt" (any case), NotWord otherwise.
enum class NameKind { NotWord, Doc, Docx, Odt };
NameKind wordKindOf(const QString &name);
WordFormat formatOf(NameKind kind);

struct Options {
    QString program = QStringLiteral("soffice"); // looked up on PATH at each conversion
    int timeLimitMs = 120000;
};

struct Result {
    enum class Status { Ok, NotInstalled, TimedOut, NoResult, SystemError };
    Status status = Status::Ok;
    QString detail;   // NoResult: the converter's last error line; SystemError: the system's text
    QByteArray data;  // Ok: the converted file's bytes
    qint64 converterNs = 0; // how long LibreOffice itself ran, for measurements
    bool ok() const { return status == Status::Ok; }
};

// Word file at path -> its RTF. The file is copied first; LibreOffice never
// sees the user's name or folder.
Result toRtf(const QString &wordFile, NameKind kind, const Options &options = {});

// RTF -> the bytes of a Word file in the given format.
Result fromRtf(const QByteArray &rtf, WordFormat format, const Options &options = {});

// True when data starts with the signature of the format (OLE compound file
// for .doc, zip for .docx and .odt).
bool hasSignature(const QByteArray &data, WordFormat format);

// The second line of the failure message for a result; empty for Ok.
QString failureReason(const Result &result, const Options &options = {});

} // namespace wordconv
