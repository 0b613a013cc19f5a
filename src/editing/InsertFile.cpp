/*
 * Puts a picture file or a whole document into the main text control at the caret. For a picture,
 * readPicture reads the file and decodePicture decodes the bytes. A Windows metafile is first
 * turned into SVG or PNG by a libwmf program run in a temporary folder, and every other format
 * goes through QImageReader. insertPicture then registers the image as a document resource and
 * inserts it as one edit block. For a document, MergeDocumentFile loads the file into the scratch
 * control txtInsert and copies it, as rich text or as plain text, over text1's selection. The two
 * commands at the end show the open-file dialog and the wait cursor, and every failure reaches the
 * user as a number followed by a text.
 */
#include "editing/InsertFile.h"

#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "document/DocumentState.h"
#include "document/FileIO.h"
#include "platform/RichTextBox.h"
#include "platform/SafeResources.h"
#include "platform/UserDialogs.h"
#include "rtf/RtfModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <cerrno>
#include <cstring>

namespace insertfile {

namespace {

// Larger files are refused before they are read; decoding has Qt's own limit.
constexpr qint64 kMaxPictureFileBytes = qint64(256) * 1024 * 1024;
// How long one converter process may run before it is killed and the metafile is reported as not
// converted.
constexpr int kConverterMilliseconds = 5000;
constexpr int kConverterError = 1000; // our number for a metafile the converter did not turn

// Every failure path returns this: ok stays false and the image stays null, so the caller only
// needs to show the number and the text.
Picture failure(int number, const QString &text)
{
    Picture p;
    p.errorNumber = number;
    p.errorText = text;
    return p;
}

// strerror's text is in the local 8-bit encoding, so it is read with fromLocal8Bit.
QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The metafile as SVG (or PNG) from libwmf's converters, in a private folder.
Picture convertMetafile(const QByteArray &bytes)
{
    // Each entry holds the program name looked up on PATH, the fixed name of the file it writes,
    // and a function that builds its argument list from the input and output paths.
    struct Converter {
        const char *program;
        const char *output;
        QStringList (*args)(const QString &in, const QString &out);
    };
    // Tried in order. The next converter is used only when the previous program is not installed;
    // once a program is found, its result or its failure is final.
    const Converter converters[] = {
        {"wmf2svg", "picture.svg", [](const QString &in, const QString &out) {
             return QStringList{QStringLiteral("-o"), out, in};
         }},
        {"wmf2gd", "picture.png", [](const QString &in, const QString &out) {
             return QStringList{QStringLiteral("-t"), QStringLiteral("png"), QStringLiteral("-o"), out, in};
         }},
    };
    // Collects the names of the missing programs; with both missing, the message lists "wmf2svg
    // wmf2gd" after the trim.
    QString tried;
    for (const Converter &c : converters) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(c.program));
        if (program.isEmpty()) {
            tried += QLatin1String(c.program) + QLatin1Char(' ');
            continue;
        }
        // A fresh folder for each attempt. QTemporaryDir removes it and its files when it goes out
        // of scope, and that happens on every return below, after the output has been read.
        QTemporaryDir dir;
        if (!dir.isValid()) return failure(EIO, dir.errorString());
        const QString in = dir.filePath(QStringLiteral("picture.wmf"));
        const QString out = dir.filePath(QLatin1String(c.output));
        QFile f(in);
        // A short write counts as a failure, just like a failed open.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return failure(EIO, f.errorString());
        f.close();
        QProcess p;
        // Output is never inspected. Only the exit status, the exit code and the presence of the
        // output file decide.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir.path());
        p.start(program, c.args(in, out));
        // waitForFinished also returns false when the program could not be started, and that case
        // takes the same "took too long" path.
        const bool done = p.waitForFinished(kConverterMilliseconds);
        if (!done) {
            // After the kill, the process gets up to one more second to end before the failure is
            // returned.
            p.kill();
            p.waitForFinished(1000);
            return failure(kConverterError, QStringLiteral("The metafile converter %1 took too long.")
                                                .arg(QLatin1String(c.program)));
        }
        QFile result(out);
        // A crash, a nonzero exit code or a missing output file all count as "could not read".
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !result.open(QIODevice::ReadOnly))
            return failure(kConverterError, QStringLiteral("The metafile converter %1 could not read this file.")
                                                .arg(QLatin1String(c.program)));
        // The SVG or PNG output is decoded through the same function. It is not a metafile, so the
        // recursion goes only one level deep.
        Picture converted = decodePicture(result.readAll());
        if (!converted.ok) return failure(kConverterError, QStringLiteral("The metafile converter %1 gave no picture.")
                                                               .arg(QLatin1String(c.program)));
        // Clearing these means insertPicture sets no PictData or PictKind for a converted picture;
        // only a PNG or JPEG file's own bytes are kept.
        converted.keptBytes.clear();
        converted.kind.clear();
        return converted;
    }
    return failure(kConverterError,
                   QStringLiteral("Windows metafiles need libwmf's converter (%1), which is not installed.")
                       .arg(tried.trimmed()));
}

// The whole scratch document as a piece: without the file's closing paragraph mark,
// which would split the caret's paragraph.
QByteArray wholeAsRange(RichTextBox &box)
{
    // Selecting all of the scratch control and taking its selection RTF gives the piece form
    // described above. The scratch selection does not matter because the caller clears the control
    // afterwards.
    box.selectAllText();
    return box.SelRTF();
}

} // namespace

// The placeable signature is checked first. A plain header is checked only when at least 18 bytes,
// the 9-word header, are present, so every word read below stays in range.
bool isWindowsMetafile(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray::fromHex("d7cdc69a"))) return true; // placeable
    // A plain metafile header: type 1 (memory) or 2 (disk), header size 9 words, version 0x100 or 0x300.
    if (bytes.size() < 18) return false;
    // Reads a little-endian 16-bit value at byte offset `at`. For example, bytes 01 00 09 00 00 03
    // give word(0)=1, word(2)=9 and word(4)=0x300, which is accepted.
    auto word = [&](int at) { return quint16(uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8)); };
    return (word(0) == 1 || word(0) == 2) && word(2) == 9 && (word(4) == 0x100 || word(4) == 0x300);
}

Picture decodePicture(const QByteArray &bytes)
{
    // Metafiles never reach QImageReader; they go to the external converters.
    if (isWindowsMetafile(bytes)) return convertMetafile(bytes);
    // QBuffer needs a non-const byte array, hence the copy.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The buffer has no file name, so only the content can name the format.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return failure(reader.error(), reader.errorString());
    const QByteArray format = reader.format();
    if (format == "ico" || format == "cur") {
        // An icon holds several sizes: the largest wins.
        int best = 0;
        // bestArea starts at -1 so that even a 0x0 first image is taken, and a tie keeps the
        // earlier image. Sizes 16x16, 48x48 and 32x32 give areas 256, 2304 and 1024, so best
        // becomes 1.
        qint64 bestArea = -1;
        for (int i = 0; i < reader.imageCount(); ++i) {
            // The scan stops at the first image the reader cannot jump to; the best of the images
            // already seen is used.
            if (!reader.jumpToImage(i)) break;
            const QSize s = reader.size();
            if (qint64(s.width()) * s.height() > bestArea) {
                bestArea = qint64(s.width()) * s.height();
                best = i;
            }
        }
        // The reader is moved back to the chosen image, because read() decodes from its current
        // position.
        reader.jumpToImage(best);
    }
    Picture p;
    p.image = reader.read();
    if (p.image.isNull()) return failure(reader.error(), reader.errorString());
    p.ok = true;
    // Only PNG and JPEG keep the file's bytes, with kind "pngblip" for png and "jpegblip" for jpeg
    // or jpg. Any other format is inserted from the decoded pixels alone.
    if (format == "png" || format == "jpeg" || format == "jpg") {
        p.keptBytes = bytes;
        p.kind = format == "png" ? QStringLiteral("pngblip") : QStringLiteral("jpegblip");
    }
    return p;
}

Picture readPicture(const QString &path)
{
    QFile f(path);
    // errno is cleared so that a value left over from an earlier call is not reported. An open
    // that fails without setting errno is reported as EIO.
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int err = errno ? errno : EIO;
        return failure(err, systemText(err));
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > kMaxPictureFileBytes) return failure(EFBIG, systemText(EFBIG));
    const QByteArray bytes = f.readAll();
    // Catches a read error after a successful open.
    if (f.error() != QFileDevice::NoError) return failure(EIO, f.errorString());
    return decodePicture(bytes);
}

void insertPicture(RichTextBox &text1, const Picture &picture)
{
    QTextDocument *doc = text1.document();
    // Each insert gets a new resource name. The image is stored in the document under that URL,
    // and the image format refers to it by the same name.
    const QUrl name = saferes::newPastedName();
    doc->addResource(QTextDocument::ImageResource, name, picture.image);
    QTextImageFormat f;
    f.setName(name.toString());
    // Width and height are the pixel size, so the picture is shown at its natural size.
    f.setWidth(picture.image.width());
    f.setHeight(picture.image.height());
    if (!picture.keptBytes.isEmpty()) {
        f.setProperty(rtf::PictData, picture.keptBytes);
        f.setProperty(rtf::PictKind, picture.kind);
    }
    QTextCursor c = text1.textCursor();
    // The edit block makes the insertion a single undo step. insertImage replaces any selection.
    c.beginEditBlock();
    c.insertImage(f);
    c.endEditBlock();
    // Writing the cursor back leaves the caret after the picture, and the view then scrolls to it.
    text1.setTextCursor(c);
    text1.ensureCursorVisible();
}

bool InsertPictureFile(RichTextBox &text1, const QString &path, UserDialogs &dialogs, QWidget *parent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const Picture picture = readPicture(path);
    if (picture.ok) insertPicture(text1, picture);
    // The wait cursor is restored before the message box appears, so the box does not show the
    // busy cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!picture.ok) {
        // The message reads as the error number, a space, then the text.
        dialogs.message(parent, QString::number(picture.errorNumber) + QLatin1Char(' ') + picture.errorText,
                        QStringLiteral("Nib Picture Error!"), MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    return true;
}

bool MergeDocumentFile(RichTextBox &text1, RichTextBox &txtInsert, const QString &path, UserDialogs &dialogs,
                       QWidget *parent)
{
    // Shows the error and yields false, so each failure path can end with `return report(...)`.
    auto report = [&](int number, const QString &text) {
        dialogs.message(parent, QString::number(number) + QLatin1Char(' ') + text, QStringLiteral("Nib Error!"),
                        MsgIcon::Critical, MsgButtons::Ok);
        return false;
    };
    // The file is opened here only to prove it can be read and to take its first bytes; it is
    // closed before the real load.
    QFile probe(path);
    errno = 0;
    if (!probe.open(QIODevice::ReadOnly)) {
        const int err = errno ? errno : EIO;
        return report(err, systemText(err));
    }
    // Enough of the start to tell rich text inside a text file, byte-order mark included.
    const QByteArray head = probe.read(64);
    probe.close();

    // Clearing first means nothing from an earlier merge can leak into this one.
    txtInsert.clear();
    // Only the last three characters of the path count, ignoring case: "Letter.RTF" takes this
    // branch and "notes.txt" does not.
    if (path.right(3).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0) {
        const FileResult r = txtInsert.LoadFile(path, RichTextBox::rtfRTF);
        if (!r.ok) return report(r.errorNumber, r.message);
        // The scratch document's RTF replaces text1's selection.
        text1.setSelRTF(wholeAsRange(txtInsert));
    } else {
        // A failed plain load carries no reason of its own, so it is reported as EIO.
        if (!DocumentCommands::LoadPlainFile(txtInsert, path)) return report(EIO, systemText(EIO));
        // A file with another extension whose decoded first bytes start with "{\rtf" still takes
        // the rich-text route.
        if (fileio::decodePlainText(head).text.startsWith(QLatin1String("{\\rtf")))
            text1.setSelRTF(wholeAsRange(txtInsert));
        else
            text1.setSelText(txtInsert.Text()); // in the caret's format, as pasted text
    }
    // Cleared again so the scratch control does not keep the merged file.
    txtInsert.clear();
    return true;
}

} // namespace insertfile

void InsertPictureCommand(frmMainText &w)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Insert Picture");
    request.filter = toQtFilter(QStringLiteral(
        "All Supported Pictures (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.svg;*.wmf)|*.bmp;*.dib;*.gif;*.jpg;"
        "*.jpeg;*.png;*.ico;*.svg;*.wmf|Bitmap (*.bmp;*.dib)|*.bmp;*.dib|GIF (*.gif)|*.gif|JPEG (*.jpg;*.jpeg)|"
        "*.jpg;*.jpeg|PNG (*.png)|*.png|Icon (*.ico)|*.ico|SVG (*.svg)|*.svg|MetaFile (*.wmf)|*.wmf"));
    // A cancelled dialog yields no path and nothing happens. The filter is written as
    // description|pattern pairs for toQtFilter.
    const std::optional<QString> path = w.dialogs().openFile(&w, request);
    if (!path) return;
    insertfile::InsertPictureFile(*w.Text1, *path, w.dialogs(), &w);
}

void InsertDocumentCommand(frmMainText &w)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Insert/Merge Document");
    request.filter = toQtFilter(QStringLiteral(
        "Rich Text (*.rtf)|*.rtf|Plain Text (*.txt)|*.txt|Html (*.htm;*.html;*.xml)|*.htm;*.html;*.xml|"
        "Log (*.log)|*.log|Other Text (*.bas;*.bat;*.csv;*.dat;*.ini;*.lst)|*.bas;*.bat;*.csv;*.dat;*.ini;*.lst|"
        "All Files (*.*)|*.*"));
    const std::optional<QString> path = w.dialogs().openFile(&w, request);
    if (path) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        bool merged = false;
        // A missing file is reported before any load is attempted.
        if (FileExists(*path)) {
            merged = insertfile::MergeDocumentFile(*w.Text1, *w.txtInsert, *path, w.dialogs(), &w);
        } else {
            // The wait cursor is dropped while the message is shown and pushed again afterwards,
            // so the single restore below still balances the override set above.
            QGuiApplication::restoreOverrideCursor();
            w.dialogs().message(&w, *path + QStringLiteral(" Not Found!"), QStringLiteral("File Not Found"),
                                MsgIcon::None, MsgButtons::Ok);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Focus returns to the text only after a merge that succeeded.
        if (merged) w.Text1->setFocus();
        QGuiApplication::restoreOverrideCursor();
    }
    // The bars are refreshed even when the dialog was cancelled, and the format bar is synced only
    // while it is shown.
    w.RepaintBars();
    if (w.FormatBarShown) w.SyncFormatBar();
}
