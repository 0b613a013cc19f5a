/*
 * Turns the hex data of a picture group into an image and a text image format. appendHex decodes
 * hex digit pairs into pict.data and keeps a half byte in pict.nibble between calls, so the digits
 * may arrive in chunks. makePicture then decodes PNG, JPEG or DIB data through Qt's image readers,
 * and falls back to a framed placeholder. It picks the shown size from the goal, the metafile
 * size, the decoded pixels or the picture size, then scales it and stores the raw bytes and size
 * words as format properties.
 */
#include "rtf/RtfPicture.h"

#include "rtf/RtfTokenizer.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>

namespace rtf::detail {

namespace {

constexpr qint64 kMaxPixels = 16LL * 1024 * 1024; // a 4096 x 4096 picture; a small file may claim far more

// Little-endian reads that give 0 when the bytes at at run past the end, so a truncated header
// reads as zeros.
quint32 le32(const QByteArray &d, int at)
{
    if (at + 4 > d.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &d, int at)
{
    if (at + 2 > d.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

QImage readImage(const QByteArray &bytes, const char *format)
{
    // The size is checked before read(), so a missing size or one over kMaxPixels is refused
    // before any pixels are decoded.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

// A DIB is a BMP file without its 14-byte file header.
QImage readDib(const QByteArray &dib)
{
    // The header starts with its own size. Anything under 12, or longer than the data, is refused.
    const quint32 headerSize = le32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteBytes = 0;
    if (headerSize >= 40) {
        // The bit count is at 14, compression at 16 and the colour count at 32. A zero count with
        // 8 or fewer bits means 2^bits entries.
        const quint16 bits = le16(dib, 14);
        const quint32 compression = le32(dib, 16);
        quint32 colours = le32(dib, 32);
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        // Entries take 4 bytes each, capped at 256. For example, a 4-bit DIB with no count gives
        // 16 * 4 = 64 bytes.
        paletteBytes = std::min<quint32>(colours, 256) * 4;
        if (compression == 3 && headerSize == 40)
            paletteBytes += 12; // the three colour masks
    } else {
        // Shorter headers keep the bit count at 10 and use 3-byte palette entries.
        const quint16 bits = le16(dib, 10);
        if (bits <= 8)
            paletteBytes = (1u << bits) * 3;
    }
    // Writes "BM", the file size, a zero word and the pixel offset, each little-endian. For
    // example, a 40-byte header with 256 colours gives an offset of 14 + 40 + 1024 = 1078.
    QByteArray file("BM");
    const quint32 fileSize = quint32(14 + dib.size());
    const quint32 offset = 14 + headerSize + paletteBytes;
    for (quint32 v : {fileSize, 0u, offset})
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xff));
    file.append(dib);
    return readImage(file, "BMP");
}

bool isMetafile(const QString &kind)
{
    return kind == QLatin1String("wmetafile") || kind == QLatin1String("emfblip")
        || kind == QLatin1String("pmmetafile");
}

} // namespace

QImage placeholderImage(int width, int height)
{
    // Each side is held to 1..1024, so the frame always has a first and last row and column.
    width = std::clamp(width, 1, 1024);
    height = std::clamp(height, 1, 1024);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(Qt::white));
    const QRgb frame = qRgb(128, 128, 128);
    for (int x = 0; x < width; ++x) {
        image.setPixel(x, 0, frame);
        image.setPixel(x, height - 1, frame);
    }
    for (int y = 0; y < height; ++y) {
        image.setPixel(0, y, frame);
        image.setPixel(width - 1, y, frame);
    }
    return image;
}

// pict.nibble is -1 when no half byte is pending. A digit left over at the end of one chunk pairs
// with the first digit of the next.
void appendHex(PictRec &pict, const char *text, std::size_t length)
{
    // Output stops at kMaxPictureBytes, and digits beyond it are dropped.
    if (pict.data.size() >= kMaxPictureBytes)
        return;
    const std::size_t room = std::size_t(kMaxPictureBytes - pict.data.size());
    const qsizetype old = pict.data.size();
    // The buffer grows by at most length/2 + 1 bytes, which covers every pair in the text plus one
    // completed from a pending nibble. The truncate below drops what non-hex characters left
    // unused.
    pict.data.resize(old + qsizetype(std::min(length / 2 + 1, room)));
    char *out = pict.data.data() + old;
    char *const outEnd = pict.data.data() + pict.data.size();
    for (std::size_t i = 0; i < length && out < outEnd; ++i) {
        const int v = hexValue(static_cast<unsigned char>(text[i]));
        if (v < 0)
            continue;
        if (pict.nibble < 0) {
            pict.nibble = v;
        } else {
            *out++ = char(pict.nibble * 16 + v);
            pict.nibble = -1;
        }
    }
    pict.data.truncate(out - pict.data.data());
}

Picture makePicture(const PictRec &pict)
{
    Picture result;
    if (pict.data.isEmpty())
        return result;

    // PNG and JPEG are told by their first bytes: writers mislabel them now and then.
    QImage decoded;
    // Data with neither signature is left undecoded, as are all other kinds, which get the
    // placeholder.
    if (pict.kind == QLatin1String("pngblip") || pict.kind == QLatin1String("jpegblip")) {
        if (pict.data.startsWith("\x89PNG\r\n\x1a\n"))
            decoded = readImage(pict.data, "PNG");
        else if (pict.data.startsWith("\xFF\xD8"))
            decoded = readImage(pict.data, "JPEG");
    } else if (pict.kind == QLatin1String("dibitmap")) {
        decoded = readDib(pict.data);
    }

    // The size shown: the goal size when given, else the picture's own.
    auto side = [&](int goal, int natural, int pictSize, int scale) {
        // For example, a metafile with \picw2540 and no goal gives 1440 twips, and a decoded
        // 100-pixel image gives 1500; a scale of 50 halves either.
        double twips = 0;
        if (goal > 0)
            twips = goal;
        else if (isMetafile(pict.kind) && pictSize > 0)
            twips = pictSize * 1440.0 / 2540.0; // hundredths of a millimetre
        else if (natural > 0)
            twips = natural * 15.0; // pixels at 96 dpi
        else if (pictSize > 0)
            twips = pictSize * 15.0;
        else
            twips = 1440;
        if (pict.hasScale && scale > 0)
            twips = twips * std::min(scale, 10000) / 100.0;
        // The scale is capped at 10000 percent, and the result is held to 1..20000 pixels.
        return std::clamp(twipsToPx(twips), 1.0, 20000.0);
    };
    const double w = side(pict.goalw, decoded.width(), pict.picw, pict.scalex);
    const double h = side(pict.goalh, decoded.height(), pict.pich, pict.scaley);

    QTextImageFormat &f = result.format;
    // An undecoded picture is marked PictUndecodable and shown as a placeholder of the computed
    // size.
    if (decoded.isNull()) {
        result.image = placeholderImage(qRound(w), qRound(h));
        f.setProperty(PictUndecodable, true);
    } else {
        result.image = decoded;
    }
    f.setWidth(w);
    f.setHeight(h);
    // The raw bytes and kind are stored whether or not decoding worked, and each size word only
    // when it is positive.
    f.setProperty(PictData, pict.data);
    f.setProperty(PictKind, pict.kind);
    if (pict.hasKindParam)
        f.setProperty(PictKindParam, pict.kindParam);
    if (pict.picw > 0)
        f.setProperty(PictWidth, pict.picw);
    if (pict.pich > 0)
        f.setProperty(PictHeight, pict.pich);
    if (pict.goalw > 0)
        f.setProperty(PictGoalWidth, pict.goalw);
    if (pict.goalh > 0)
        f.setProperty(PictGoalHeight, pict.goalh);
    if (pict.hasScale) {
        f.setProperty(PictScaleX, pict.scalex);
        f.setProperty(PictScaleY, pict.scaley);
    }
    return result;
}

} // namespace rtf::detail
