#include "document/FileIO.h"

#include "rtf/RtfWriter.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

// Windows-1252 for 0x80..0x9F. The five bytes the code page leaves undefined
// map to the C1 controls of the same number so they survive a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = QChar((b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

// Every code unit is kept as it is, unpaired surrogates included; an odd
// trailing byte becomes U+FFFD.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString out(units + (bytes.size() % 2), Qt::Uninitialized);
    QChar *dst = out.data();
    const uchar *src = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 0; i < units; ++i, src += 2)
        *dst++ = QChar(bigEndian ? qFromBigEndian<quint16>(src) : qFromLittleEndian<quint16>(src));
    if (bytes.size() % 2)
        *dst = QChar::ReplacementCharacter;
    return out;
}

// Strict UTF-8: overlong forms, surrogates and incomplete sequences fail.
bool decodeUtf8Strict(QByteArrayView bytes, QString *out)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    *out = decoder.decode(bytes);
    return !decoder.hasError();
}

// Turns CR LF, lone CR and LF into "\n" and picks the style to save with.
LineBreak normalizeLineBreaks(QString &text)
{
    qsizetype crlf = 0, lf = 0;
    LineBreak first = kPlatformLineBreak;
    bool seen = false;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++i;
                ++crlf;
                if (!seen) { first = LineBreak::CrLf; seen = true; }
            }
            out.append(u'\n');
        } else if (c == u'\n') {
            ++lf;
            if (!seen) { first = LineBreak::Lf; seen = true; }
            out.append(u'\n');
        } else {
            out.append(c);
        }
    }
    text = std::move(out);
    if (crlf > lf)
        return LineBreak::CrLf;
    if (lf > crlf)
        return LineBreak::Lf;
    return first;
}

} // namespace

DecodedText decodePlainText(QByteArrayView bytes)
{
    DecodedText result;
    if (bytes.startsWith("\xFF\xFE")) {
        result.encoding = TextEncoding::Utf16LE;
        result.text = decodeUtf16(bytes.sliced(2), false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        result.encoding = TextEncoding::Utf16BE;
        result.text = decodeUtf16(bytes.sliced(2), true);
    } else if (bytes.startsWith("\xEF\xBB\xBF") && decodeUtf8Strict(bytes.sliced(3), &result.text)) {
        result.encoding = TextEncoding::Utf8Bom;
    } else if (decodeUtf8Strict(bytes, &result.text)) {
        result.encoding = TextEncoding::Utf8;
    } else {
        // Also a UTF-8 mark followed by broken UTF-8: the mark shows, nothing is lost.
        result.encoding = TextEncoding::Windows1252;
        result.text = decodeWindows1252(bytes);
    }
    result.lineBreak = normalizeLineBreaks(result.text);
    return result;
}

DecodedText readPlainFile(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking so that a FIFO cannot hang the open; only regular files are read.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPlainFileBytes) {
        ::close(fd);
        return {};
    }
    // The reported size is only a hint (files in /proc report 0); read to the end, bounded.
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char chunk[64 * 1024];
    bool readOk = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + n > kMaxPlainFileBytes) {
            readOk = false;
            break;
        }
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    ::close(fd);
    if (!readOk)
        return {};
    if (ok)
        *ok = true;
    return decodePlainText(bytes);
}

QByteArray encodePlainText(QStringView text, LineBreak lineBreak)
{
    const QStringView breakText = lineBreak == LineBreak::CrLf ? QStringView(u"\r\n") : QStringView(u"\n");
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text.at(i).unicode()) {
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out.append(breakText);
            break;
        case u'\n':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // beginning of a frame (table)
        case 0xFDD1: // end of a frame
            out.append(breakText);
            break;
        case QChar::ObjectReplacementCharacter:
            break;
        default:
            out.append(text.at(i));
        }
    }
    return out.toUtf8();
}

FileType fileTypeOf(const QString &name)
{
    // Zip-based documents by their extension: read as text they would show a
    // zip, and saved as text they would no longer open in other programs.
    if (name.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".odt"), Qt::CaseInsensitive))
        return FileType::WordDocument;
    const QString tail = name.right(3).toLower();
    if (tail == u"rtf")
        return FileType::RichText;
    if (tail == u"doc")
        return FileType::WordDocument;
    return FileType::PlainText;
}

QByteArray documentBytes(const QTextDocument &doc, FileType type, LineBreak lineBreak)
{
    if (type == FileType::RichText)
        return rtf::writeDocument(&doc);
    // toRawText keeps non-breaking spaces, which toPlainText turns into spaces.
    return encodePlainText(doc.toRawText(), lineBreak);
}

} // namespace fileio
