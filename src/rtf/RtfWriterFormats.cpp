/*
 * Turns Qt character and block formats into RTF control words and keeps the font and colour tables
 * those words index. charState resolves a QTextCharFormat against the document font into a
 * CharState, registering its font and colours in a Tables as it goes, and stores the words that
 * state needs after \plain in its full field. stateChange compares two states by that field and
 * writes the shorter of a delta or a \plain reset. paragraphWords and lineSpacingWords do the same
 * for blocks but keep no state. The tables list only what has been registered so far, so fontTable
 * and colourTable are complete only after every run and paragraph has been converted.
 */
#include "rtf/RtfWriterFormats.h"

#include "rtf/RtfModel.h"
#include "rtf/RtfWriterOut.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace rtf::wr {

namespace {

bool startsWithAny(const QString &name, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes) {
        if (name.startsWith(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Case-insensitive substring test, used where a telling word such as mono may sit anywhere in a
// family name.
bool containsAny(const QString &name, std::initializer_list<const char *> parts)
{
    for (const char *p : parts) {
        if (name.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// No space is added after the word, so it is ended by the next word's backslash or by a number.
void addWord(QByteArray &out, const char *w)
{
    out.append('\\');
    out.append(w);
}

// A negative n comes out with a leading minus, as in \sl-240.
void addWord(QByteArray &out, const char *w, qint64 n)
{
    out.append('\\');
    out.append(w);
    out.append(QByteArray::number(n));
}

// Keeps only underline words a reader can take (\ul, \uld, \ulwave, ...).
QByteArray cleanUnderlineWord(const QString &w)
{
    // Rejects anything that could not be one underline word: shorter than two or longer than
    // sixteen characters, not starting with ul, or ulnone, which would switch the underline off.
    if (w.size() < 2 || w.size() > 16 || !w.startsWith(QLatin1String("ul")) || w == QLatin1String("ulnone"))
        return {};
    // Only a to z: a digit or backslash would change the word's parameter or start another word
    // once spliced in after the backslash.
    for (QChar c : w) {
        if (c < u'a' || c > u'z')
            return {};
    }
    return w.toLatin1();
}

// Styles with no entry, such as NoUnderline and SpellCheckUnderline, give an empty word, which
// means no underline is written.
QByteArray underlineWordFor(QTextCharFormat::UnderlineStyle s)
{
    switch (s) {
    case QTextCharFormat::SingleUnderline: return "ul";
    case QTextCharFormat::DashUnderline: return "uldash";
    case QTextCharFormat::DotLine: return "uld";
    case QTextCharFormat::DashDotLine: return "uldashd";
    case QTextCharFormat::DashDotDotLine: return "uldashdd";
    case QTextCharFormat::WaveUnderline: return "ulwave";
    default: return {};
    }
}

// Writes only properties that differ from the \plain defaults (font 0, 24 half-points, everything
// else off), in one fixed order, so equal states always give equal bytes and full can be compared
// as a string.
QByteArray fullWords(const CharState &s)
{
    QByteArray w;
    if (s.font != 0)
        addWord(w, "f", s.font);
    if (s.fs != 24)
        addWord(w, "fs", s.fs);
    if (s.bold)
        addWord(w, "b");
    if (s.italic)
        addWord(w, "i");
    if (!s.ul.isEmpty())
        addWord(w, s.ul.constData());
    if (s.ulc)
        addWord(w, "ulc", s.ulc);
    if (s.strike)
        addWord(w, "strike");
    if (s.dstrike)
        addWord(w, "striked", 1);
    if (s.cf)
        addWord(w, "cf", s.cf);
    // Background is either a highlight index or character shading; shading writes both \cb and
    // \chcbpat with the same colour-table entry.
    if (s.bg) {
        if (s.highlight) {
            addWord(w, "highlight", s.bg);
        } else {
            addWord(w, "cb", s.bg);
            addWord(w, "chcbpat", s.bg);
        }
    }
    if (s.up > 0)
        addWord(w, "up", s.up);
    else if (s.up < 0)
        addWord(w, "dn", -s.up);
    if (s.script == 1)
        addWord(w, "super");
    else if (s.script == 2)
        addWord(w, "sub");
    if (s.caps)
        addWord(w, "caps");
    if (s.scaps)
        addWord(w, "scaps");
    if (s.hidden)
        addWord(w, "v");
    if (s.outline)
        addWord(w, "outl");
    if (s.shadow)
        addWord(w, "shad");
    // \expnd is in quarter-points and \expndtw in twips, 5 twips to a quarter-point: 40 twips give
    // \expnd8\expndtw40, and integer division drops any remainder.
    if (s.expndtw) {
        addWord(w, "expnd", s.expndtw / 5);
        addWord(w, "expndtw", s.expndtw);
    }
    if (s.lang >= 0)
        addWord(w, "lang", s.lang);
    return w;
}

// Writes only when the flag changes: on gives the bare word (\b), off the word with 0 (\b0).
void toggle(QByteArray &w, bool from, bool to, const char *word)
{
    if (from == to)
        return;
    addWord(w, word);
    if (!to)
        w.append('0');
}

} // namespace

// The order of the tests settles overlapping names: DejaVu Sans Mono hits mono first and becomes
// \fmodern, and Microsoft Sans Serif contains serif but also sans, so it skips \froman and lands
// on \fswiss. Names that match nothing get \fnil.
const char *fontFamilyWord(const QString &f)
{
    if (isSymbolFont(f))
        return "ftech";
    if (containsAny(f, {"mono", "courier", "consolas", "console", "typewriter", "menlo", "monaco", "fixed"}))
        return "fmodern";
    if (containsAny(f, {"script", "comic", "brush", "hand"}))
        return "fscript";
    if (startsWithAny(f, {"times", "georgia", "garamond", "cambria", "palatino", "book", "century", "constantia",
                          "baskerville", "didot", "minion", "new york"})
        || (f.contains(QLatin1String("serif"), Qt::CaseInsensitive)
            && !f.contains(QLatin1String("sans"), Qt::CaseInsensitive)))
        return "froman";
    if (startsWithAny(f, {"arial", "helvetica", "verdana", "tahoma", "calibri", "segoe", "trebuchet", "geneva",
                          "lucida sans", "candara", "corbel", "franklin", "gill", "futura", "ms sans", "liberation sans",
                          "dejavu sans", "noto sans", "open sans", "roboto", "ubuntu"})
        || f.contains(QLatin1String("sans"), Qt::CaseInsensitive))
        return "fswiss";
    if (startsWithAny(f, {"impact", "old english", "algerian"}))
        return "fdecor";
    return "fnil";
}

// Whole-name match ignoring case, so Symbol matches but Symbol Pro does not.
bool isSymbolFont(const QString &f)
{
    static const char *const names[] = {"symbol",  "wingdings",    "wingdings 2", "wingdings 3", "webdings",
                                        "marlett", "zapf dingbats", "zapfdingbats", "mt extra"};
    for (const char *n : names) {
        if (f.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Tables::Tables(const QString &firstFamily)
{
    // Registered first so it receives index 0; an empty name falls back to Times New Roman.
    font(firstFamily.isEmpty() ? QStringLiteral("Times New Roman") : firstFamily);
}

int Tables::font(const QString &familyIn, int charset)
{
    QString family = familyIn;
    // Semicolons end a font-table entry and braces open or close groups, so they are removed
    // before the name is used as key or written; a name made only of them maps to font 0 without
    // an entry.
    family.remove(u';').remove(u'{').remove(u'}');
    if (family.isEmpty())
        return 0;
    // Any charset outside 0..255 counts as unset: 2 for a known symbol font, otherwise 0.
    if (charset < 0 || charset > 255)
        charset = isSymbolFont(family) ? 2 : 0;
    // Family and charset are joined by a control character, so Arial in charset 0 and Arial in
    // charset 204 get separate entries; the family is matched case-sensitively.
    const QString key = family + QChar(0x1F) + QString::number(charset);
    auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return it.value();
    const int index = int(m_fonts.size());
    m_fonts.append({family, charset});
    m_fontIndex.insert(key, index);
    return index;
}

int Tables::colour(const QColor &c)
{
    // Alpha is forced opaque, so colours differing only in transparency share one entry.
    const QRgb rgb = c.rgb() | 0xFF000000u;
    auto it = m_colourIndex.constFind(rgb);
    if (it != m_colourIndex.constEnd())
        return it.value();
    m_colours.append(rgb);
    // Taken after the append, so the first colour gets 1 and m_colours[i] is table entry i + 1.
    const int index = int(m_colours.size()); // entry 0 is the automatic colour
    m_colourIndex.insert(rgb, index);
    return index;
}

QByteArray Tables::fontTable() const
{
    Out o;
    o.raw("{\\fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const Font &f = m_fonts[i];
        o.open();
        // \fN carries the list position, which is the index font() handed out for that entry.
        o.word("f", i);
        o.word(fontFamilyWord(f.family));
        o.word("fcharset", f.charset);
        // Readers take the names of symbol fonts in the document's code page.
        o.text(f.family, f.charset == 0 || f.charset == 1 || f.charset == 2 ? Out::Enc::Ansi : Out::Enc::Unicode);
        o.raw(";}");
    }
    o.raw("}");
    return o.take();
}

QByteArray Tables::colourTable() const
{
    Out o;
    // The lone semicolon is the automatic entry 0 that colour() indexes never use.
    o.raw("{\\colortbl ;");
    for (QRgb c : m_colours) {
        o.word("red", qRed(c));
        o.word("green", qGreen(c));
        o.word("blue", qBlue(c));
        o.raw(";");
    }
    o.raw("}");
    return o.take();
}

// Tries the first name of the family list, then the single family property, then the document
// font's family.
QString fontFamily(const QTextCharFormat &f, const QFont &docFont)
{
    QString family = f.fontFamilies().toStringList().value(0);
    if (family.isEmpty())
        family = f.stringProperty(QTextFormat::FontFamily);
    return family.isEmpty() ? docFont.family() : family;
}

// Each property comes from the run's format when set and from the document font otherwise,
// converted to RTF units: half-points for size and offset, twips for spacing, table indexes for
// font and colours.
CharState charState(const QTextCharFormat &f, const QFont &docFont, Tables &tables)
{
    CharState s;
    const QString family = fontFamily(f, docFont);
    const int charset = f.hasProperty(CharFontCharset) ? f.intProperty(CharFontCharset) : -1;
    s.font = tables.font(family, charset);
    // Read back from the table because font() may derive the charset itself or return font 0 for
    // an unusable name.
    s.enc = encodingOf(tables.charsetOf(s.font));

    // Precedence: run point size, run pixel size, document point size, document pixel size; pixels
    // go through twips, 20 to a point.
    qreal pt = 0;
    if (f.hasProperty(QTextFormat::FontPointSize))
        pt = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        pt = f.intProperty(QTextFormat::FontPixelSize) * twipsPerPixel() / 20.0;
    else if (docFont.pointSizeF() > 0)
        pt = docFont.pointSizeF();
    else if (docFont.pixelSize() > 0)
        pt = docFont.pixelSize() * twipsPerPixel() / 20.0;
    // Half-points, so 10.5 pt gives 21, kept within 1..32767; an unknown size gives 24, the \plain
    // default.
    s.fs = pt > 0 ? qBound(1, qRound(pt * 2), 32767) : 24;

    // Weights from DemiBold up count as bold, and only \b is written, not the weight.
    s.bold = (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : docFont.weight()) >= QFont::DemiBold;
    s.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : docFont.italic();
    s.dstrike = f.boolProperty(CharDoubleStrike);
    // A double strike is shown with Qt's strike-out; \striked1 says both.
    s.strike = !s.dstrike && (f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : docFont.strikeOut());

    // An explicit underline style wins; otherwise the underline flag of the run, or of the
    // document font, means a single underline.
    QTextCharFormat::UnderlineStyle us = QTextCharFormat::NoUnderline;
    if (f.hasProperty(QTextFormat::TextUnderlineStyle))
        us = f.underlineStyle();
    else if (f.hasProperty(QTextFormat::FontUnderline) ? f.boolProperty(QTextFormat::FontUnderline)
                                                        : docFont.underline())
        us = QTextCharFormat::SingleUnderline;
    if (us != QTextCharFormat::NoUnderline && us != QTextCharFormat::SpellCheckUnderline) {
        // The word kept from the file is preferred when it passes the check, so it is written back
        // even where the Qt style would map to another word.
        s.ul = cleanUnderlineWord(f.stringProperty(CharUnderlineWord));
        if (s.ul.isEmpty())
            s.ul = underlineWordFor(us);
        // The underline colour is registered only when there is an underline.
        if (f.hasProperty(QTextFormat::TextUnderlineColor) && f.underlineColor().isValid())
            s.ulc = tables.colour(f.underlineColor());
    }

    // A NoBrush brush counts as unset and leaves the automatic colour 0.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        s.cf = tables.colour(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
        s.bg = tables.colour(f.background().color());
        s.highlight = f.boolProperty(CharHighlightIndex);
    }

    // Twips from the file become half-points, halves rounded away from zero: 15 gives 2, 14 gives
    // 1, -15 gives -2.
    if (f.hasProperty(CharOffsetTwips)) {
        const int tw = f.intProperty(CharOffsetTwips);
        s.up = tw >= 0 ? (tw + 5) / 10 : -((-tw + 5) / 10);
    } else if (f.hasProperty(QTextFormat::TextBaselineOffset) && f.baselineOffset() != 0) {
        // Otherwise Qt's offset, a percentage of the font size, is scaled by fs: 33 at fs 24 gives
        // 7.92, rounded to 8.
        s.up = qRound(f.baselineOffset() * s.fs / 100.0);
    }
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s.script = 1;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s.script = 2;

    const QFont::Capitalization cap = f.hasProperty(QTextFormat::FontCapitalization) ? f.fontCapitalization()
                                                                                      : docFont.capitalization();
    s.caps = cap == QFont::AllUppercase;
    s.scaps = cap == QFont::SmallCaps;
    s.hidden = f.boolProperty(CharHidden);
    s.outline = f.boolProperty(CharOutline);
    s.shadow = f.boolProperty(CharShadow);
    // Absolute spacing is in pixels and becomes twips; a percentage gives the stretch over 100
    // times the size in twips (fs × 10): 110 at fs 24 gives 0.1 × 240 = 24 twips. A percentage of
    // 0 or less is ignored.
    if (f.hasProperty(QTextFormat::FontLetterSpacing)) {
        const qreal sp = f.fontLetterSpacing();
        if (f.fontLetterSpacingType() == QFont::AbsoluteSpacing)
            s.expndtw = pxToTwips(sp);
        else if (sp > 0) // percent of the font size
            s.expndtw = qRound((sp - 100.0) / 100.0 * s.fs * 10.0);
    }
    if (f.hasProperty(CharLang))
        s.lang = qBound(0, f.intProperty(CharLang), 32767);
    // Computed last so it holds every field set above; enc is not part of it, so it never makes
    // two states differ.
    s.full = fullWords(s);
    return s;
}

QByteArray stateChange(const CharState &a, const CharState &b)
{
    if (a.full == b.full)
        return {};
    QByteArray plain = "\\plain" + b.full;
    // No word removes a \lang once set, so going from a language to none needs \plain.
    if (a.lang >= 0 && b.lang < 0)
        return plain;
    QByteArray w;
    // The delta follows fullWords' order and writes the target's value for each property that
    // changed.
    if (a.font != b.font)
        addWord(w, "f", b.font);
    if (a.fs != b.fs)
        addWord(w, "fs", b.fs);
    toggle(w, a.bold, b.bold, "b");
    toggle(w, a.italic, b.italic, "i");
    if (a.ul != b.ul)
        addWord(w, b.ul.isEmpty() ? "ulnone" : b.ul.constData());
    if (a.ulc != b.ulc)
        addWord(w, "ulc", b.ulc);
    toggle(w, a.strike, b.strike, "strike");
    if (a.dstrike != b.dstrike)
        addWord(w, "striked", b.dstrike ? 1 : 0);
    if (a.cf != b.cf)
        addWord(w, "cf", b.cf);
    // The old background is ended in the form it was written: \highlight0 unless the target also
    // highlights, \cb0\chcbpat0 unless the target also shades; then the new one is written.
    if (a.bg != b.bg || a.highlight != b.highlight) {
        if (a.bg && a.highlight && !(b.bg && b.highlight))
            addWord(w, "highlight", 0);
        if (a.bg && !a.highlight && !(b.bg && !b.highlight)) {
            addWord(w, "cb", 0);
            addWord(w, "chcbpat", 0);
        }
        if (b.bg && b.highlight) {
            addWord(w, "highlight", b.bg);
        } else if (b.bg) {
            addWord(w, "cb", b.bg);
            addWord(w, "chcbpat", b.bg);
        }
    }
    if (a.up != b.up) {
        if (b.up > 0)
            addWord(w, "up", b.up);
        else if (b.up < 0)
            addWord(w, "dn", -b.up);
        else
            addWord(w, a.up > 0 ? "up" : "dn", 0);
    }
    if (a.script != b.script)
        addWord(w, b.script == 1 ? "super" : b.script == 2 ? "sub" : "nosupersub");
    toggle(w, a.caps, b.caps, "caps");
    toggle(w, a.scaps, b.scaps, "scaps");
    toggle(w, a.hidden, b.hidden, "v");
    toggle(w, a.outline, b.outline, "outl");
    toggle(w, a.shadow, b.shadow, "shad");
    if (a.expndtw != b.expndtw) {
        addWord(w, "expnd", b.expndtw / 5);
        addWord(w, "expndtw", b.expndtw);
    }
    if (a.lang != b.lang)
        addWord(w, "lang", b.lang);
    // The shorter form wins, the delta on a tie: from bold italic to no words, \b0\i0 and \plain
    // are both six bytes and the delta is kept.
    return w.size() <= plain.size() ? w : plain;
}

QByteArray lineSpacingWords(const QTextBlockFormat &f)
{
    const int type = f.lineHeightType();
    const qreal h = f.lineHeight();
    QByteArray w;
    if (f.hasProperty(ParaLineRuleTwips)) {
        // The exact words read from the file, unless the spacing was changed since.
        const int rule = f.intProperty(ParaLineRuleTwips);
        const bool mult = f.boolProperty(ParaLineMultiple);
        // The kept rule still fits when it is 0 with single height; positive with \slmult1 and a
        // proportional height within 1 of rule × 100 / 240 (\sl360 is 150), or 240 with single
        // height; positive exact with a minimum height within a twip; negative with a fixed height
        // of that size.
        bool consistent = false;
        if (rule == 0)
            consistent = type == QTextBlockFormat::SingleHeight;
        else if (rule > 0 && mult)
            consistent = (type == QTextBlockFormat::ProportionalHeight && qAbs(h - rule * 100.0 / 240.0) < 1.0)
                || (type == QTextBlockFormat::SingleHeight && rule == 240);
        else if (rule > 0)
            consistent = type == QTextBlockFormat::MinimumHeight && qAbs(pxToTwips(h) - rule) <= 1;
        else
            consistent = type == QTextBlockFormat::FixedHeight && qAbs(pxToTwips(h) + rule) <= 1;
        if (consistent) {
            if (rule != 0) {
                addWord(w, "sl", rule);
                addWord(w, "slmult", mult ? 1 : 0);
            }
            return w;
        }
    }
    // Otherwise derived from the Qt height: proportional 150 gives \sl360\slmult1 and 100 nothing;
    // fixed heights give a negative \sl, minimum heights a positive one, both in twips with
    // \slmult0.
    switch (type) {
    case QTextBlockFormat::ProportionalHeight:
        if (qRound(h) != 100 && h > 0) {
            addWord(w, "sl", qRound(240.0 * h / 100.0));
            addWord(w, "slmult", 1);
        }
        break;
    case QTextBlockFormat::FixedHeight:
        if (h > 0) {
            addWord(w, "sl", -pxToTwips(h));
            addWord(w, "slmult", 0);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        if (h > 0) {
            addWord(w, "sl", pxToTwips(h));
            addWord(w, "slmult", 0);
        }
        break;
    default:
        break;
    }
    return w;
}

QByteArray paragraphWords(const QTextBlockFormat &f, qreal indentWidth, Tables &tables)
{
    QByteArray w;
    if (f.layoutDirection() == Qt::RightToLeft)
        addWord(w, "rtlpar");
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: addWord(w, "qr"); break;
    case Qt::AlignHCenter: addWord(w, "qc"); break;
    case Qt::AlignJustify: addWord(w, "qj"); break;
    default: break;
    }
    // The left indent adds indent levels of indentWidth pixels to the left margin: 10 px and 2
    // levels of 40 px give 90 px, then twips. \fi may be negative for a hanging first line.
    const int li = pxToTwips(f.leftMargin() + f.indent() * indentWidth);
    const int ri = pxToTwips(f.rightMargin());
    const int fi = pxToTwips(f.textIndent());
    if (fi)
        addWord(w, "fi", fi);
    if (li)
        addWord(w, "li", li);
    if (ri)
        addWord(w, "ri", ri);
    const int sb = pxToTwips(f.topMargin());
    const int sa = pxToTwips(f.bottomMargin());
    if (sb)
        addWord(w, "sb", sb);
    if (sa)
        addWord(w, "sa", sa);
    w += lineSpacingWords(f);

    // Each tab writes its kind, then its leader, then \tx, since the kind and leader words apply
    // to the \tx after them.
    const QList<QTextOption::Tab> tabs = tabStops(f);
    // One leader character per tab by position; a tab past the string's end, or with another
    // character, gets no leader word.
    const QString leaders = f.stringProperty(ParaTabLeaders);
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QTextOption::Tab &t = tabs[i];
        switch (t.type) {
        case QTextOption::RightTab: addWord(w, "tqr"); break;
        case QTextOption::CenterTab: addWord(w, "tqc"); break;
        case QTextOption::DelimiterTab: addWord(w, "tqdec"); break;
        default: break;
        }
        switch (i < leaders.size() ? leaders[i].unicode() : u' ') {
        case u'.': addWord(w, "tldot"); break;
        case u'-': addWord(w, "tlhyph"); break;
        case u'_': addWord(w, "tlul"); break;
        case u'=': addWord(w, "tlth"); break;
        default: break;
        }
        addWord(w, "tx", pxToTwips(t.position));
    }

    if (f.boolProperty(ParaKeep) || f.nonBreakableLines())
        addWord(w, "keep");
    if (f.boolProperty(ParaKeepNext))
        addWord(w, "keepn");
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        addWord(w, "pagebb");
    // Paragraph shading takes its index from the same Tables as character colours.
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        addWord(w, "cbpat", tables.colour(f.background().color()));
    // Raw border words kept from the file; taken only when they cannot disturb the text after them.
    const QByteArray borders = f.stringProperty(ParaBordersRtf).toLatin1().trimmed();
    if (borders.startsWith('\\') && isBalancedGroup(borders) && endsWithControlWord(borders))
        w += borders;
    return w;
}

} // namespace rtf::wr
