/*
 * Walks the document's blocks in order and turns each into one line: a table line the first time a
 * block's table is met, then the block's paragraph properties, a bar, and its text runs with their
 * character properties. Tables and lists are numbered 1, 2, … in the order they are first met,
 * using hashes that live for one describe() call, so equal documents get equal numbers whatever
 * their pointers are. A property a format does not set is read from the document's default font,
 * so an explicit value equal to the default reads the same as no value. firstDifference and
 * textDifference then report the first place two descriptions, or two plain texts, part.
 */
#pragma once
// A canonical text description of everything the RTF model holds in a QTextDocument, one line
// per table and per paragraph, so two documents compare line by line and a difference reads
// as "expected / got". Lengths are in twips and colours in hex, as RTF holds them.

#include "rtf/RtfModel.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace docdesc {

// Every length goes through rtf::pxToTwips, so two pixel values that come to the same twips read
// as equal.
inline QString tw(qreal px) { return QString::number(rtf::pxToTwips(px)); }

inline QString colour(const QBrush &b)
{
    // QColor::name() gives #rrggbb without alpha, so a colour is compared by its RGB only; a brush
    // with no style is "none".
    return b.style() == Qt::NoBrush ? QStringLiteral("none") : b.color().name();
}

// Gives the RTF underline word for the format, or an empty string when there is none. An explicit
// underline style wins; otherwise the FontUnderline flag, or the default font's underline when the
// flag is not set, means single.
inline QString underlineWord(const QTextCharFormat &f, const QFont &def)
{
    QTextCharFormat::UnderlineStyle s = QTextCharFormat::NoUnderline;
    if (f.hasProperty(QTextFormat::TextUnderlineStyle))
        s = f.underlineStyle();
    else if (f.hasProperty(QTextFormat::FontUnderline) ? f.boolProperty(QTextFormat::FontUnderline) : def.underline())
        s = QTextCharFormat::SingleUnderline;
    // A spell-check underline counts as no underline.
    if (s == QTextCharFormat::NoUnderline || s == QTextCharFormat::SpellCheckUnderline)
        return {};
    const QString word = f.stringProperty(rtf::CharUnderlineWord);
    // A word kept in CharUnderlineWord is preferred over the mapping below, except "ulnone".
    if (!word.isEmpty() && word != QLatin1String("ulnone"))
        return word;
    switch (s) {
    case QTextCharFormat::DashUnderline: return QStringLiteral("uldash");
    case QTextCharFormat::DotLine: return QStringLiteral("uld");
    case QTextCharFormat::DashDotLine: return QStringLiteral("uldashd");
    case QTextCharFormat::DashDotDotLine: return QStringLiteral("uldashdd");
    case QTextCharFormat::WaveUnderline: return QStringLiteral("ulwave");
    // Any style not listed, single underline included, reads as plain "ul".
    default: return QStringLiteral("ul");
    }
}

// The picture a format shows: its pixels and the size it is shown at.
inline QString picture(const QTextImageFormat &f, const QTextDocument &doc)
{
    QImage image;
    const QByteArray kept = f.property(rtf::PictData).toByteArray();
    // Kept data marked undecodable has no pixels to compare, so it is described by its kind and an
    // MD5 of the bytes.
    if (!kept.isEmpty() && f.boolProperty(rtf::PictUndecodable))
        return QStringLiteral("kept:%1:%2").arg(f.stringProperty(rtf::PictKind),
                                                 QString::fromLatin1(QCryptographicHash::hash(kept, QCryptographicHash::Md5).toHex()));
    // The pixels come from the document resource named by the format, either as a QImage or as
    // encoded bytes. The kept bytes are decoded only when that gives no image.
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    if (res.typeId() == QMetaType::QImage)
        image = res.value<QImage>();
    else if (res.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(res.toByteArray());
    if (image.isNull() && !kept.isEmpty())
        image = QImage::fromData(kept);
    // One pixel format makes the hash depend on the pixel values and not on the format the image
    // was decoded into.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    const qreal w = f.width() > 0 ? f.width() : image.width();
    // The shown size uses the set width and height. With only a width set, the height follows the
    // image's aspect ratio: a 200x100 image at width 50 gets height 25. With neither set, the
    // image's own size is used.
    const qreal h = f.height() > 0 ? f.height() : f.width() > 0 ? image.height() * f.width() / image.width() : image.height();
    // Pixel size, shown size in twips, and the first 8 hex digits of the pixel hash.
    return QStringLiteral("img:%1x%2:%3x%4:%5")
        .arg(image.width())
        .arg(image.height())
        .arg(tw(w))
        .arg(tw(h))
        .arg(QString::fromLatin1(QCryptographicHash::hash(pixels, QCryptographicHash::Md5).toHex().left(8)));
}

// Family and size are always written first. Every other property is added in a fixed order, and
// only when it is present, so a run in the default format reads as just family and size.
inline QString charProps(const QTextCharFormat &f, const QFont &def)
{
    QStringList p;
    QString family = f.fontFamilies().toStringList().value(0);
    if (family.isEmpty())
        family = def.family();
    p << family;
    const qreal pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : def.pointSizeF();
    // Size is in half-points, as in RTF's \fs: 10.5 pt gives 21.
    p << QString::number(qRound(pt * 2));
    // Any weight from DemiBold up reads as "b".
    if ((f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : def.weight()) >= QFont::DemiBold)
        p << QStringLiteral("b");
    if (f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic())
        p << QStringLiteral("i");
    if (const QString ul = underlineWord(f, def); !ul.isEmpty())
        p << ul;
    // A double strike shows as a strike-out too; it is one property.
    if (f.boolProperty(rtf::CharDoubleStrike))
        p << QStringLiteral("striked");
    else if (f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : def.strikeOut())
        p << QStringLiteral("strike");
    // Colours count only when they are set and have a brush style. A background with
    // CharHighlightIndex set reads "hl" rather than "bg".
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p << QStringLiteral("fg") + colour(f.foreground());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p << (f.boolProperty(rtf::CharHighlightIndex) ? QStringLiteral("hl") : QStringLiteral("bg")) + colour(f.background());
    // A zero offset writes nothing.
    if (const int up = f.intProperty(rtf::CharOffsetTwips))
        p << QStringLiteral("up%1").arg(up);
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p << QStringLiteral("super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p << QStringLiteral("sub");
    if (f.fontCapitalization() == QFont::AllUppercase)
        p << QStringLiteral("caps");
    if (f.fontCapitalization() == QFont::SmallCaps)
        p << QStringLiteral("scaps");
    for (auto [prop, name] : {std::pair{rtf::CharHidden, "v"}, {rtf::CharOutline, "outl"}, {rtf::CharShadow, "shad"}}) {
        if (f.boolProperty(prop))
            p << QLatin1String(name);
    }
    // Only absolute letter spacing is described; percentage spacing and zero are left out.
    if (f.hasProperty(QTextFormat::FontLetterSpacing) && f.fontLetterSpacingType() == QFont::AbsoluteSpacing
        && f.fontLetterSpacing() != 0)
        p << QStringLiteral("expnd") + tw(f.fontLetterSpacing());
    if (f.hasProperty(rtf::CharLang))
        p << QStringLiteral("lang%1").arg(f.intProperty(rtf::CharLang));
    if (f.isAnchor() && !f.anchorHref().isEmpty())
        p << QStringLiteral("href=") + f.anchorHref();
    if (f.hasProperty(rtf::CharFieldInstruction))
        p << QStringLiteral("field=") + f.stringProperty(rtf::CharFieldInstruction).trimmed();
    if (f.hasProperty(rtf::CharFootnoteRtf))
        p << QStringLiteral("footnote");
    return p.join(u',');
}

// Describes a block's paragraph format. lists is shared across the whole description, so each
// QTextList keeps the number of its first appearance.
inline QString blockProps(const QTextBlock &block, QHash<QTextList *, int> &lists)
{
    const QTextBlockFormat f = block.blockFormat();
    QStringList p;
    // Left alignment is the default and writes nothing.
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: p << QStringLiteral("right"); break;
    case Qt::AlignHCenter: p << QStringLiteral("centre"); break;
    case Qt::AlignJustify: p << QStringLiteral("justify"); break;
    default: break;
    }
    const QTextDocument *doc = block.document();
    // The left indent adds Qt's indent levels times the document's indentWidth to the left margin,
    // so a level and an equal margin read the same. Values that come to zero twips are left out.
    for (auto [v, name] : {std::pair{f.leftMargin() + f.indent() * doc->indentWidth(), "li"}, {f.rightMargin(), "ri"},
                           {f.textIndent(), "fi"}, {f.topMargin(), "sb"}, {f.bottomMargin(), "sa"}}) {
        if (rtf::pxToTwips(v) != 0)
            p << QLatin1String(name) + tw(v);
    }
    // Proportional 100% is normal spacing and is left out. Fixed and minimum heights are in twips,
    // and the default height type writes nothing.
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (qRound(f.lineHeight()) != 100)
            p << QStringLiteral("sl%1%").arg(qRound(f.lineHeight()));
        break;
    case QTextBlockFormat::FixedHeight: p << QStringLiteral("sl=") + tw(f.lineHeight()); break;
    case QTextBlockFormat::MinimumHeight: p << QStringLiteral("sl>=") + tw(f.lineHeight()); break;
    default: break;
    }
    // Leaders match tab stops by index. A missing character or a space means no leader.
    const QString leaders = f.stringProperty(rtf::ParaTabLeaders);
    const QList<QTextOption::Tab> tabs = rtf::tabStops(f);
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QChar leader = i < leaders.size() ? leaders[i] : QChar(u' ');
        // A left tab at 720 twips with a '.' leader reads "tab720:0.".
        p << QStringLiteral("tab%1:%2%3").arg(tw(tabs[i].position)).arg(int(tabs[i].type)).arg(leader == u' ' ? QString() : QString(leader));
    }
    // "keep" comes from either the RTF property or Qt's own nonBreakableLines.
    if (f.boolProperty(rtf::ParaKeep) || f.nonBreakableLines())
        p << QStringLiteral("keep");
    if (f.boolProperty(rtf::ParaKeepNext))
        p << QStringLiteral("keepn");
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        p << QStringLiteral("pagebb");
    if (f.boolProperty(rtf::ParaSectionBreak))
        p << QStringLiteral("sect");
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p << QStringLiteral("shade") + colour(f.background());
    if (QTextList *list = block.textList()) {
        const QTextListFormat lf = list->format();
        // A list gets its number the first time any of its items is met.
        if (!lists.contains(list))
            lists.insert(list, int(lists.size()) + 1);
        // The list style is given as the number of its rtf kind. start is 1 when ListStartAt is
        // not set.
        p << QStringLiteral("list#%1:%2:level%3:start%4")
                 .arg(lists.value(list))
                 .arg(int(rtf::fromQtListStyle(lf.style())))
                 .arg(lf.indent())
                 .arg(lf.hasProperty(rtf::ListStartAt) ? lf.intProperty(rtf::ListStartAt) : 1);
    }
    return p.join(u',');
}

// The runs of a block, merged where the properties are the same.
inline QString runs(const QTextBlock &block)
{
    const QTextDocument *doc = block.document();
    // The default font fills in properties the fragments do not set.
    const QFont def = doc->defaultFont();
    QStringList out;
    QString lastProps;
    QString text;
    // Writes the pending text with its properties and clears it; empty text writes nothing.
    auto flush = [&] {
        if (!text.isEmpty())
            out << QStringLiteral("[%1]{%2}").arg(text, lastProps);
        text.clear();
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        QString props = charProps(f, def);
        // The picture is part of an image's properties, so different pictures never merge.
        if (f.isImageFormat())
            props += u',' + picture(f.toImageFormat(), *doc);
        // Adjacent fragments with equal properties join, so how Qt splits fragments never shows:
        // "ab" then "c" in one format give a single run [abc]{…}.
        if (props != lastProps)
            flush();
        lastProps = props;
        text += frag.text();
    }
    flush();
    return out.join(QString());
}

// Reads like "table#1 2x3 widths=…", followed by the spans and shades of the cells.
inline QString tableLine(QTextTable *t, int number)
{
    QStringList p;
    p << QStringLiteral("table#%1 %2x%3").arg(number).arg(t->rows()).arg(t->columns());
    const QTextTableFormat tf = t->format();
    QStringList widths;
    for (const QTextLength &l : tf.columnWidthConstraints())
        widths << (l.type() == QTextLength::FixedLength ? tw(l.rawValue()) : QStringLiteral("?"));
    p << QStringLiteral("widths=") + widths.join(u'/');
    if (tf.alignment() & Qt::AlignHCenter)
        p << QStringLiteral("centred");
    for (int r = 0; r < t->rows(); ++r) {
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            // Positions covered by a span are skipped, so each cell is reported once, at its
            // top-left corner.
            if (cell.row() != r || cell.column() != c)
                continue;
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                p << QStringLiteral("span%1,%2=%3x%4").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan());
            const QTextCharFormat cf = cell.format();
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                p << QStringLiteral("shade%1,%2=").arg(r).arg(c) + colour(cf.background());
        }
    }
    return p.join(u' ');
}

// Paragraphs in document order (cells row by row), tables announced before their first cell.
inline QStringList describe(const QTextDocument &doc)
{
    QStringList lines;
    QHash<QTextList *, int> lists;
    QHash<QTextTable *, int> tables;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString where;
        QTextCursor c(b);
        // A cursor at the block's start tells which table, if any, holds the block.
        if (QTextTable *t = c.currentTable()) {
            // The table line goes just before the line of its first cell's first paragraph.
            if (!tables.contains(t)) {
                tables.insert(t, int(tables.size()) + 1);
                lines << tableLine(t, tables.value(t));
            }
            const QTextTableCell cell = t->cellAt(c);
            where = QStringLiteral("t%1(%2,%3) ").arg(tables.value(t)).arg(cell.row()).arg(cell.column());
        }
        // where is empty outside tables. Inside one, a line starts like "t1(0,1) ", before the
        // paragraph properties, " | " and the runs.
        lines << where + blockProps(b, lists) + QStringLiteral(" | ") + runs(b);
    }
    return lines;
}

// Empty when equal, else where the texts part, with some context.
inline QString textDifference(const QString &expected, const QString &got)
{
    qsizetype i = 0;
    // i ends as the length of the common prefix.
    while (i < expected.size() && i < got.size() && expected[i] == got[i])
        ++i;
    // Both strings fully matched means they are equal.
    if (i == expected.size() && i == got.size())
        return {};
    const qsizetype from = qMax<qsizetype>(0, i - 20);
    // Context starts 20 characters before the mismatch and spans 60, with newlines shown as \n so
    // each side stays on one line. A mismatch at 5 shows from 0.
    auto show = [&](const QString &s) { return s.mid(from, 60).replace(u'\n', QStringLiteral("\\n")); };
    return QStringLiteral("text differs at %1 of %2/%3\n  expected: %4\n  got:      %5")
        .arg(i)
        .arg(expected.size())
        .arg(got.size())
        .arg(show(expected), show(got));
}

// Empty when equal, else the first difference.
inline QString firstDifference(const QStringList &expected, const QStringList &got)
{
    for (qsizetype i = 0; i < qMax(expected.size(), got.size()); ++i) {
        const QString e = expected.value(i, QStringLiteral("<none>"));
        const QString g = got.value(i, QStringLiteral("<none>"));
        if (e != g)
            return QStringLiteral("line %1 of %2/%3\n  expected: %4\n  got:      %5")
                .arg(i)
                .arg(expected.size())
                .arg(got.size())
                .arg(e, g);
    }
    return {};
}

} // namespace docdesc
