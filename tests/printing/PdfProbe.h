/*
 * Runs poppler's command-line tools on a PDF and parses their text output for the printing tests.
 * run starts one program, waits for it and returns its standard output; pageCount and pageSize
 * read pdfinfo, words reads the HTML of pdftotext -bbox, and fonts passes pdffonts' listing
 * through unparsed. Nothing is shared between calls: each one starts a fresh process. On failure
 * pageCount gives -1, pageSize an empty QSizeF and words an empty list.
 */
#pragma once
// Reads a PDF back with poppler's tools: page count and size (pdfinfo), every word
// with its box in points (pdftotext -bbox) and the fonts (pdffonts).

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pdfprobe {

// One word of pdftotext's output, with its box as the tool reports it in points.
struct Word {
    int page = 0;            // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

// Waits up to 120 s; ok is true only for a normal exit with code 0, but the output read so far is
// returned either way, decoded as UTF-8.
inline QString run(const QString &program, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool done = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok) *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pageCount(const QString &pdf)
{
    bool ok = false;
    const QString info = run(QStringLiteral("pdfinfo"), {pdf}, &ok);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 when pdfinfo failed or printed no Pages line.
    return ok && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Size of page 1 in points.
inline QSizeF pageSize(const QString &pdf)
{
    // ok is not asked for here: a failed run simply leaves no match.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    // Only a line such as "Page size: 612 x 792 pts" matches; anything else yields an empty size.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

inline QList<Word> words(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> out;
    int page = 0;
    // The first alternative matches each page's start tag, so a page counter that starts at 0
    // numbers words from 1; word text is taken up to the next "<".
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        Word w;
        w.page = page;
        w.xMin = m.captured(1).toDouble();
        w.yMin = m.captured(2).toDouble();
        w.xMax = m.captured(3).toDouble();
        w.yMax = m.captured(4).toDouble();
        // Only &amp; is unescaped; other entities stay in the text as pdftotext wrote them.
        w.text = m.captured(5).replace(QLatin1String("&amp;"), QLatin1String("&"));
        out << w;
    }
    return out;
}

inline QString fonts(const QString &pdf)
{
    return run(QStringLiteral("pdffonts"), {pdf});
}

} // namespace pdfprobe
