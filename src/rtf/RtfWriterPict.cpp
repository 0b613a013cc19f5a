/*
 * Turns a QTextImageFormat into the bytes and control words of an RTF picture. pictureSource first
 * prefers bytes kept on the format, with their original kind. Failing that it uses the document's
 * image resource, passing PNG and JPEG bytes through and re-encoding anything else as PNG.
 * Pictures::write caches those lookups by resource name, works out goal size and scale, and emits
 * the {\pict ...} group through Out with the data as hex.
 */
#include "rtf/RtfWriterPict.h"

#include "rtf/RtfModel.h"
#include "rtf/RtfWriterOut.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

namespace rtf::wr {

namespace {

bool isPng(const QByteArray &d) { return d.startsWith("\x89PNG\r\n\x1a\n"); }
bool isJpeg(const QByteArray &d) { return d.startsWith("\xff\xd8\xff"); }

// Reads only the header through QImageReader::size; an unreadable format yields an invalid QSize,
// whose width of -1 later leaves out \picw and \pich.
QSize headerSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

// Only 1 to 16 lowercase ASCII letters pass, since the kind is written back as a control word.
bool isKindWord(const QString &k)
{
    if (k.isEmpty() || k.size() > 16)
        return false;
    for (QChar c : k) {
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}

QByteArray encodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

PictSource fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    return {encodePng(image), "pngblip", image.size()};
}

PictSource fromBytes(const QByteArray &data)
{
    if (isPng(data))
        return {data, "pngblip", headerSize(data)};
    if (isJpeg(data))
        return {data, "jpegblip", headerSize(data)};
    return fromImage(QImage::fromData(data));
}

int percentOr100(const QTextImageFormat &f, int property)
{
    const int v = f.hasProperty(property) ? f.intProperty(property) : 100;
    return v > 0 ? v : 100;
}

} // namespace

PictSource pictureSource(const QTextImageFormat &f, const QTextDocument *doc)
{
    const QByteArray kept = f.property(PictData).toByteArray();
    if (!kept.isEmpty()) {
        const QString kind = f.stringProperty(PictKind);
        // A \wbitmap needs header words the model does not keep; other kinds go back as they came.
        if (isKindWord(kind) && kind != QLatin1String("wbitmap")) {
            // A kept parameter is appended as digits, so kind "wmetafile" with parameter 8 becomes
            // "wmetafile8".
            QByteArray word = kind.toLatin1();
            if (f.hasProperty(PictKindParam))
                word += QByteArray::number(f.intProperty(PictKindParam));
            QSize px;
            if (kind == QLatin1String("pngblip") || kind == QLatin1String("jpegblip"))
                px = headerSize(kept);
            return {kept, word, px};
        }
        // An unusable kind makes the bytes be sniffed again; if they decode to nothing, the
        // resource is tried next.
        PictSource s = fromBytes(kept);
        if (!s.data.isEmpty())
            return s;
    }
    if (!doc)
        return {};
    const QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    switch (res.typeId()) {
    case QMetaType::QByteArray: return fromBytes(res.toByteArray());
    case QMetaType::QImage: return fromImage(res.value<QImage>());
    case QMetaType::QPixmap: return fromImage(res.value<QPixmap>().toImage());
    default: return {};
    }
}

void Pictures::write(Out &o, const QTextImageFormat &f)
{
    PictSource src;
    // Kept bytes belong to this format, so only resource lookups are cached. A failed lookup is
    // cached too, and later hits return early on its empty data.
    if (f.hasProperty(PictData)) {
        src = pictureSource(f, m_doc);
    } else {
        auto it = m_cache.constFind(f.name());
        if (it == m_cache.constEnd())
            it = m_cache.insert(f.name(), pictureSource(f, m_doc));
        src = it.value();
    }
    if (src.data.isEmpty())
        return;

    const int picw = f.hasProperty(PictWidth) ? f.intProperty(PictWidth) : src.pixels.width();
    const int pich = f.hasProperty(PictHeight) ? f.intProperty(PictHeight) : src.pixels.height();
    int goalW = f.hasProperty(PictGoalWidth) ? f.intProperty(PictGoalWidth) : pxToTwips(src.pixels.width());
    int goalH = f.hasProperty(PictGoalHeight) ? f.intProperty(PictGoalHeight) : pxToTwips(src.pixels.height());
    // With no size known, the goal width falls back to 1440 twips and the height to the width,
    // giving a square.
    if (goalW <= 0)
        goalW = f.width() > 0 ? pxToTwips(f.width()) : 1440;
    if (goalH <= 0)
        goalH = f.height() > 0 ? pxToTwips(f.height()) : goalW;

    // The size the document shows wins over the kept scale when they disagree.
    int scaleX = percentOr100(f, PictScaleX);
    int scaleY = percentOr100(f, PictScaleY);
    // Example: goalW 2880 at scale 50 keeps 1440 twips. If the document shows 2160 twips the gap
    // exceeds 1, and scaleX becomes (216000 + 1440) / 2880 = 75, rounded to nearest and held
    // within 1..100000.
    const qint64 keptW = qint64(goalW) * scaleX / 100;
    const qint64 keptH = qint64(goalH) * scaleY / 100;
    qint64 showW = f.width() > 0 ? pxToTwips(f.width()) : keptW;
    // When only a width is shown, the height follows the goal aspect ratio.
    qint64 showH = f.height() > 0 ? pxToTwips(f.height())
                   : f.width() > 0 ? qint64(goalH) * showW / goalW
                                   : keptH;
    if (qAbs(showW - keptW) > 1)
        scaleX = int(qBound(qint64(1), (showW * 100 + goalW / 2) / goalW, qint64(100000)));
    if (qAbs(showH - keptH) > 1)
        scaleY = int(qBound(qint64(1), (showH * 100 + goalH / 2) / goalH, qint64(100000)));

    o.raw("{\\pict");
    o.word(src.kind.constData());
    // Sizes of 0 or below, as from an invalid QSize, are left out.
    if (picw > 0)
        o.word("picw", picw);
    if (pich > 0)
        o.word("pich", pich);
    o.word("picwgoal", goalW);
    o.word("pichgoal", goalH);
    if (scaleX != 100)
        o.word("picscalex", scaleX);
    if (scaleY != 100)
        o.word("picscaley", scaleY);
    o.hex(src.data);
    o.close();
}

} // namespace rtf::wr
