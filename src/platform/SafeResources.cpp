#include "platform/SafeResources.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <vector>

namespace saferes {

namespace {

// All pictures of one paste together, decoded: many small files can each
// unpack to a large image.
constexpr qint64 kMaxPastedPixelBytes = 256 * 1024 * 1024;

bool isOwnScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("pasted"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("rtfimage"), Qt::CaseInsensitive) == 0;
}

bool isDataUrl(QStringView name)
{
    return name.startsWith(u"data:", Qt::CaseInsensitive);
}

// Non-null, so Qt's image handler never falls back to loading the name as a file.
QImage emptyPicture()
{
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Lays nothing out, so no picture is looked up while rich text is parsed.
class InertLayout : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter *, const PaintContext &) override {}
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

// Where outside rich text is parsed. Every style sheet and background picture
// it asks for is empty; the answer is non-null so QTextDocument goes no further.
class Sandbox : public QTextDocument
{
public:
    explicit Sandbox(const QTextDocument *like)
    {
        setDocumentLayout(new InertLayout(this));
        setUndoRedoEnabled(false);
        if (like) {
            setDefaultFont(like->defaultFont());
            setDefaultStyleSheet(like->defaultStyleSheet());
        }
    }

protected:
    QVariant loadResource(int type, const QUrl &) override
    {
        return type == ImageResource ? QVariant(QByteArray()) : QVariant(QString());
    }
};

// The character format an image had, as text.
QTextCharFormat asTextFormat(const QTextImageFormat &image)
{
    QTextCharFormat text = image;
    const auto props = text.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        if (it.key() >= QTextFormat::ImageName && it.key() < QTextFormat::FullWidthSelection)
            text.clearProperty(it.key());
    text.clearProperty(QTextFormat::ObjectType);
    text.clearProperty(QTextFormat::ObjectIndex);
    return text;
}

// Gives every picture in [from, to) of the cursor's document a picture the
// document holds, or replaces it (see insertRichText).
void replaceNamedPictures(QTextCursor &c, int from, int to)
{
    QTextDocument *doc = c.document();
    struct Picture {
        int pos;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat()) continue;
            for (int pos = std::max(f.position(), from); pos < std::min(f.position() + f.length(), to); ++pos)
                pictures.push_back({pos, f.charFormat().toImageFormat()});
        }

    QHash<QString, QUrl> carried; // one decode for each distinct data: URL
    qint64 budget = kMaxPastedPixelBytes;
    QUrl box;
    // From the end, so the positions still ahead stay where they were.
    for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) {
        QTextImageFormat f = p->format;
        const QString name = f.name();
        QUrl held;
        if (isDataUrl(name)) {
            const auto known = carried.constFind(name);
            if (known != carried.cend()) {
                held = *known;
            } else {
                const QImage img = dataUrlImage(name);
                if (!img.isNull() && img.sizeInBytes() <= budget) {
                    budget -= img.sizeInBytes();
                    held = newPastedName();
                    doc->addResource(QTextDocument::ImageResource, held, img);
                }
                carried.insert(name, held);
            }
        }

        c.setPosition(p->pos);
        c.setPosition(p->pos + 1, QTextCursor::KeepAnchor);
        if (held.isValid()) {
            f.setName(held.toString());
            c.setCharFormat(f);
            continue;
        }
        const QString alt = f.stringProperty(QTextFormat::ImageAltText).simplified();
        if (!alt.isEmpty()) {
            c.insertText(alt, asTextFormat(f));
        } else if (f.hasProperty(QTextFormat::ImageWidth) || f.hasProperty(QTextFormat::ImageHeight)) {
            if (!box.isValid()) {
                box = newPastedName();
                doc->addResource(QTextDocument::ImageResource, box, emptyPicture());
            }
            f.setName(box.toString());
            c.setCharFormat(f);
        } else {
            c.removeSelectedText();
        }
    }
}

int rasterRank(const QString &mimeType)
{
    static const char *const kPreferred[] = {"image/png", "image/jpeg", "image/gif", "image/webp", "image/bmp"};
    for (int i = 0; i < int(std::size(kPreferred)); ++i)
        if (mimeType.compare(QLatin1String(kPreferred[i]), Qt::CaseInsensitive) == 0) return i;
    return int(std::size(kPreferred));
}

} // namespace

QImage rasterImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    static const QByteArrayList kRaster = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    if (!kRaster.contains(reader.format().toLower())) return {};
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > kMaxPixelBytes) return {};
    return reader.read();
}

QImage dataUrlImage(QStringView url, qsizetype maxBytes)
{
    if (!isDataUrl(url)) return {};
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0) return {};
    const bool base64 = url.mid(5, comma - 5).trimmed().endsWith(u";base64", Qt::CaseInsensitive);
    const QStringView payload = url.mid(comma + 1);
    // The length decides before anything is decoded: base64 spends four
    // characters on three bytes (a little more with line breaks), an escape
    // three on one.
    const qsizetype maxChars = base64 ? maxBytes / 3 * 4 + maxBytes / 16 + 4 : maxBytes * 3;
    if (payload.size() > maxChars) return {};
    QByteArray bytes = QByteArray::fromPercentEncoding(payload.toLatin1());
    if (base64) bytes = QByteArray::fromBase64(bytes);
    if (bytes.size() > maxBytes) return {};
    return rasterImage(bytes);
}

QVariant documentResource(int type, const QUrl &name)
{
    const QString scheme = name.scheme();
    if (isOwnScheme(scheme)) return {};
    switch (type) {
    case QTextDocument::ImageResource:
        if (scheme.compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
            const QImage img = dataUrlImage(name.toString(QUrl::FullyEncoded));
            if (!img.isNull()) return img;
        }
        return emptyPicture();
    case QTextDocument::HtmlResource:
    case QTextDocument::StyleSheetResource:
    case QTextDocument::MarkdownResource:
        return QString();
    default:
        return QByteArray();
    }
}

QUrl newPastedName()
{
    static int counter = 0;
    return QUrl(QStringLiteral("pasted://%1").arg(++counter));
}

void insertRichText(QTextCursor &cursor, const QString &text, RichFormat format)
{
    QTextDocument *target = cursor.document();
    Sandbox sandbox(target);
    QTextDocumentFragment fragment;
    if (format == RichFormat::Html) {
        fragment = QTextDocumentFragment::fromHtml(text, &sandbox);
    } else {
        // Markdown may hold HTML blocks; they are parsed against the sandbox too.
        sandbox.setMarkdown(text);
        QTextCursor all(&sandbox);
        all.select(QTextCursor::Document);
        fragment = QTextDocumentFragment(all);
    }

    // One edit: the document is laid out, and so asks for pictures, only
    // once every named picture has been replaced.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int from = cursor.position();
    cursor.insertFragment(fragment);
    const int to = cursor.position();
    QTextCursor work(target);
    replaceNamedPictures(work, from, to);
    cursor.endEditBlock();
}

QImage clipboardImage(const QMimeData *source)
{
    if (!source) return {};
    const QStringList formats = source->formats();
    QStringList types;
    bool anyImageType = false;
    for (const QString &f : formats) {
        if (!f.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)) continue;
        anyImageType = true;
        if (!f.startsWith(QLatin1String("image/svg"), Qt::CaseInsensitive)) types << f;
    }
    // A picture handed over inside this program is a QImage already.
    if (!anyImageType) return qvariant_cast<QImage>(source->imageData());
    std::stable_sort(types.begin(), types.end(),
                     [](const QString &a, const QString &b) { return rasterRank(a) < rasterRank(b); });
    for (const QString &type : types) {
        const QImage img = rasterImage(source->data(type));
        if (!img.isNull()) return img;
    }
    return {};
}

} // namespace saferes
