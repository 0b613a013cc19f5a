#pragma once
// Pictures as {\pict ...} groups: kept original bytes go back unchanged with their kind,
// other images are written as PNG.

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>

class QTextDocument;
class QTextImageFormat;

namespace rtf::wr {

class Out;

struct PictSource {
    QByteArray data;
    QByteArray kind; // "pngblip", "jpegblip", "wmetafile8", ...
    QSize pixels;    // \picw \pich when the kind has no better values
};

// The bytes to write for an image: the kept original, the resource's own PNG or JPEG bytes,
// or the resource encoded as PNG. Empty data when there is nothing to write.
PictSource pictureSource(const QTextImageFormat &f, const QTextDocument *doc);

class Pictures
{
public:
    explicit Pictures(const QTextDocument *doc) : m_doc(doc) {}
    void write(Out &o, const QTextImageFormat &f);

private:
    const QTextDocument *m_doc;
    QHash<QString, PictSource> m_cache; // images without kept bytes, by resource name
};

} // namespace rtf::wr
