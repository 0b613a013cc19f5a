/*
 * Runs the headless conversion command: it parses the argument list, checks the format and file
 * list, creates the output folder, then converts each file on its own and writes it to a target in
 * the output folder or beside the input. Each input is loaded into a QTextDocument by loadByType
 * and written as RTF, plain text, PDF or a converted Word format. Rich text going to plain text
 * takes a shorter path with no document. A failing file is reported to err and counted, and the
 * loop moves on to the next file.
 */
#include "document/ConvertFiles.h"

#include "document/FileIO.h"
#include "printing/PdfExport.h"
#include "platform/WordConverter.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Makes the folder and any missing parents. Empty string on success, else why not.
QString makeFolder(const QString &path)
{
    // cleanPath removes repeated and trailing slashes, so each '/' below marks one folder level.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QByteArray name = QFile::encodeName(absolute);
    // The search starts at index 1 so the root slash is not treated as a folder. For "/a/b" the
    // loop tests "/a", then the whole "/a/b" once no further slash is found.
    for (qsizetype slash = name.indexOf('/', 1);; slash = name.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? name : name.left(slash);
        struct stat st {};
        if (::stat(part.constData(), &st) == 0) {
            // An existing part that is a file can never hold the next level, so the walk stops
            // with ENOTDIR.
            if (!S_ISDIR(st.st_mode))
                return QString::fromLocal8Bit(std::strerror(ENOTDIR));
        } else if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            // EEXIST is tolerated because another process may create the same folder between stat
            // and mkdir.
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        if (slash < 0)
            return {};
    }
}

QString conversionError(const QString &reason)
{
    // Newlines in the reason become spaces so each message stays on one line of err.
    return QStringLiteral("Error converting Word Document: ") + QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Loads by the same type rule as the Open command. Empty string on success.
QString loadByType(const QString &path, QTextDocument &doc, fileio::LineBreak &lineBreak)
{
    // Set first, so only the plain-text branch can change it; rich text and Word input keep the
    // platform break.
    lineBreak = fileio::kPlatformLineBreak;
    switch (fileio::fileTypeOf(path)) {
    case fileio::FileType::WordDocument: {
        const wordconv::Result r = wordconv::toRtf(path, wordconv::wordKindOf(path));
        // A conversion failure reports the converter's reason. A conversion that succeeds but
        // produces unreadable RTF gets a fixed text instead.
        if (!r.ok() || !rtf::readDocument(r.data, &doc).ok)
            return conversionError(r.ok() ? QStringLiteral("The converted document could not be read.")
                                          : wordconv::failureReason(r));
        return {};
    }
    case fileio::FileType::RichText: {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return f.errorString();
        const QByteArray data = f.readAll();
        const rtf::ReadResult r = rtf::readDocument(data, &doc);
        return r.ok ? QString() : r.error;
    }
    case fileio::FileType::PlainText: {
        bool ok = false;
        const fileio::DecodedText text = fileio::readPlainFile(path, &ok);
        if (!ok) return QStringLiteral("cannot read the file");
        lineBreak = text.lineBreak;
        // Text that begins like RTF is read again as raw bytes. If that read fails, it falls back
        // to the decoded text below.
        if (text.text.startsWith(QLatin1String("{\\rtf"))) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && rtf::readDocument(f.readAll(), &doc).ok) return {};
        }
        doc.setPlainText(text.text);
        return {};
    }
    }
    // Reached only for a file type not handled in the switch; the document stays empty.
    return {};
}

} // namespace

bool isConvertCommand(const QStringList &arguments)
{
    // Only the first argument counts, so "--convert-to" later in the list does not start a
    // conversion.
    return !arguments.isEmpty() && arguments.first() == QLatin1String("--convert-to");
}

int convertFiles(const QStringList &arguments, QTextStream &err, const QString &programDir)
{
    QString format, outDir;
    QStringList files;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // The value is lowercased, so "PDF" selects pdf. A flag given as the last argument has no
        // value and is kept as a file name. When a flag repeats, its last value wins.
        if (a == QLatin1String("--convert-to") && i + 1 < arguments.size()) format = arguments[++i].toLower();
        else if (a == QLatin1String("--outdir") && i + 1 < arguments.size()) outDir = arguments[++i];
        else files << a;
    }
    const bool pdf = format == QLatin1String("pdf");
    static const QStringList kFormats = {QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("pdf"),
                                         QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt")};
    // A missing --convert-to leaves format empty, which also ends here with code 2.
    if (!kFormats.contains(format)) {
        err << "quillet: --convert-to takes rtf, txt, pdf, doc, docx or odt\n";
        return 2;
    }
    if (files.isEmpty()) {
        err << "quillet: no files to convert\n";
        return 2;
    }
    // Like other converters, a missing output folder is made rather than failing every file.
    if (!outDir.isEmpty()) {
        const QString why = makeFolder(outDir);
        if (!why.isEmpty()) {
            err << "quillet: " << outDir << ": cannot create the output folder: " << why << '\n';
            err.flush();
            return 1;
        }
    }
    // The page setup is read only when PDF output is requested.
    const ModIniSettings::PrintOptions pageSetup = pdf ? pdfexport::pageSetupBeside(programDir)
                                                       : ModIniSettings::PrintOptions{};
    int failures = 0;
    for (const QString &file : files) {
        const QFileInfo in(file);
        // completeBaseName drops only the last suffix. Converting "/d/report.v2.rtf" to txt gives
        // "/d/report.v2.txt".
        const QString target = QDir(outDir.isEmpty() ? in.absolutePath() : outDir)
                                   .filePath(in.completeBaseName() + QLatin1Char('.') + format);
        // Converting a.rtf to rtf in its own folder would target the input itself, so that file is
        // refused.
        if (QFileInfo(target).absoluteFilePath() == in.absoluteFilePath()) {
            err << "quillet: " << file << ": the output would replace the input\n";
            ++failures;
            continue;
        }
        // Rich text to plain text needs no document: the reader's text-only pass gives the
        // characters the document would hold, which the plain-text save then writes.
        if (format == QLatin1String("txt") && fileio::fileTypeOf(file) == fileio::FileType::RichText) {
            QFile f(file);
            // Starts as a failure that carries the open error. If open fails, plainText is never
            // called and r reports why.
            rtf::ReadResult r{false, f.errorString()};
            const QString text = f.open(QIODevice::ReadOnly) ? rtf::plainText(f.readAll(), &r) : QString();
            if (!r.ok) {
                err << "quillet: " << file << ": " << r.error << '\n';
                ++failures;
                continue;
            }
            const fileio::SaveResult saved =
                fileio::atomicWrite(target, fileio::encodePlainText(text, fileio::kPlatformLineBreak));
            if (!saved.ok()) {
                err << "quillet: " << target << ": " << fileio::saveFailureMessage(saved) << '\n';
                ++failures;
            }
            continue;
        }
        // Undo is turned off because a one-time load needs no undo history.
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        fileio::LineBreak lineBreak;
        const QString loadError = loadByType(file, doc, lineBreak);
        if (!loadError.isEmpty()) {
            err << "quillet: " << file << ": " << loadError << '\n';
            ++failures;
            continue;
        }
        if (pdf) {
            const QString why = pdfexport::writePdf(doc, target, pageSetup, in.fileName());
            if (!why.isEmpty()) {
                err << "quillet: " << target << ": " << why << '\n';
                ++failures;
            }
            continue;
        }
        QByteArray bytes;
        if (format == QLatin1String("rtf")) {
            bytes = rtf::writeDocument(&doc);
        } else if (format == QLatin1String("txt")) {
            // The line-break style found in a plain-text source is written back unchanged.
            bytes = fileio::encodePlainText(doc.toRawText(), lineBreak);
        } else {
            const wordconv::Result r =
                wordconv::fromRtf(rtf::writeDocument(&doc), wordconv::formatOf(wordconv::wordKindOf(QLatin1Char('.') + format)));
            if (!r.ok()) {
                err << "quillet: " << file << ": " << conversionError(wordconv::failureReason(r)) << '\n';
                ++failures;
                continue;
            }
            bytes = r.data;
        }
        const fileio::SaveResult saved = fileio::atomicWrite(target, bytes);
        if (!saved.ok()) {
            err << "quillet: " << target << ": " << fileio::saveFailureMessage(saved) << '\n';
            ++failures;
        }
    }
    err.flush();
    // Any single failure makes the exit code 1, even when the other files converted.
    return failures ? 1 : 0;
}
