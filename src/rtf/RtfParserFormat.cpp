// From the parser's property records to Qt formats, cached so that equal
// properties share one format object.

#include "rtf/RtfParser.h"

#include <QTextDocument>

#include <QFont>
#include <QTextOption>

#include <algorithm>
#include <cstring>

namespace rtf::detail {

namespace {

// Maps a list level's number-format code to a ListKind. Only the codes in the switch are told
// apart, so 0 and any code not listed number as decimal.
ListKind kindForNfc(int nfc)
{
    switch (nfc) {
    case 1: return ListKind::UpperRoman;
    case 2: return ListKind::LowerRoman;
    case 3: return ListKind::UpperAlpha;
    case 4: return ListKind::LowerAlpha;
    case 23: return ListKind::Bullet;
    case 255: return ListKind::None; // a level without a number
    default: return ListKind::Decimal;
    }
}

// Picks the Qt underline style for an underline keyword. Keywords not listed, among them plain ul,
// uldb, ulth and ulw, fall back to a single line, so their exact kind survives only through
// underlineWord().
QTextCharFormat::UnderlineStyle underlineStyle(Kw kw)
{
    switch (kw) {
    case Kw::uld: return QTextCharFormat::DotLine;
    case Kw::uldash: case Kw::ulldash: case Kw::ulthdash: case Kw::ulthldash:
        return QTextCharFormat::DashUnderline;
    case Kw::uldashd: case Kw::ulthdashd: return QTextCharFormat::DashDotLine;
    case Kw::uldashdd: case Kw::ulthdashdd: return QTextCharFormat::DashDotDotLine;
    case Kw::ulwave: case Kw::ulhwave: case Kw::ululdbwave: return QTextCharFormat::WaveUnderline;
    case Kw::ulthd: return QTextCharFormat::DotLine;
    default: return QTextCharFormat::SingleUnderline;
    }
}

// Recovers the keyword text by looking up each candidate name and comparing the result with kw, so
// no reverse table is needed. A keyword outside the list gives an empty string. makeCharFormat
// only calls this when it builds a new format.
QString underlineWord(Kw kw)
{
    static const char *const names[] = {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                                        "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
                                        "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"};
    for (const char *n : names)
        if (lookupKeyword(n) == kw)
            return QString::fromLatin1(n);
    return {};
}

// Copies the object's bytes, padding included, into a byte array used as a hash key. Two values
// match as keys only if every byte is equal, which is why the Key in blockFormatIndex names its
// padding byte pad1 and zeroes it.
template <typename T>
QByteArray rawKey(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

} // namespace

// Reads CharProps as 32-bit words and mixes each into a 64-bit state by xor, a multiply and a
// shifted feedback term, then folds the high half into the low. The static_assert makes the word
// split exact. Like rawKey, the result depends on every byte of the record.
std::size_t CharPropsHash::operator()(const CharProps &p) const noexcept
{
    static_assert(sizeof(CharProps) % 4 == 0);
    std::uint32_t words[sizeof(CharProps) / 4];
    std::memcpy(words, &p, sizeof p);
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint32_t w : words)
        h = (h ^ w) * 0x100000001B3ull + (h >> 29);
    return std::size_t(h ^ (h >> 32));
}

// Resolves a font number to its table entry. A negative number means the default font, an unknown
// number also falls back to the default, and if that is missing too the first font read is used;
// only an empty table gives nullptr. The pointer points into m_fonts and may be invalidated when
// that vector grows.
const FontEntry *Parser::fontFor(int number) const
{
    if (number < 0)
        number = m_defaultFont;
    auto it = m_fontIndex.constFind(number);
    if (it == m_fontIndex.constEnd())
        it = m_fontIndex.constFind(m_defaultFont); // an unknown font falls back to the default
    if (it != m_fontIndex.constEnd())
        return &m_fonts[std::size_t(*it)];
    return m_fonts.empty() ? nullptr : &m_fonts.front();
}

// Gives the code page for text in a font, memoising the last font asked about in m_cpFont and
// m_cpValue so consecutive text in one font skips the lookup. The font's own code page comes
// first, then one derived from its charset, then the document's ANSI code page. headerWord sets
// m_cpFont to -2 whenever fonts or the ANSI code page change, so the memo does not outlive such
// changes.
int Parser::codePageFor(int fontNumber)
{
    if (fontNumber == m_cpFont)
        return m_cpValue;
    int cp = 0;
    if (const FontEntry *f = fontFor(fontNumber)) {
        if (f->codePage > 0)
            cp = f->codePage;
        else if (f->charset >= 0)
            cp = codePageForCharset(f->charset);
    }
    m_cpFont = fontNumber;
    // A result of 0 from the font (no code page, no charset, or a charset that maps to nothing)
    // falls back to the ANSI code page.
    m_cpValue = cp > 0 ? cp : m_ansiCodePage;
    return m_cpValue;
}

// Colour-table lookup: index 0 and out-of-range indices give an invalid QColor, which callers test
// with isValid() to mean no colour set. Entry 0 is therefore never applied.
QColor Parser::color(int index) const
{
    if (index <= 0 || index >= int(m_colors.size()))
        return {};
    return m_colors[std::size_t(index)];
}

// Interns a string and returns its index, reusing the index of an equal string. The empty string
// always maps to 0 without being stored, so 0 serves as "no text" in ParaProps fields such as
// pnTextBefore.
int Parser::internString(const QString &s)
{
    if (s.isEmpty())
        return 0;
    auto it = m_stringIndex.constFind(s);
    if (it != m_stringIndex.constEnd())
        return *it;
    m_strings.push_back(s);
    const int index = int(m_strings.size()) - 1;
    m_stringIndex.insert(s, index);
    return index;
}

// Inverse of internString: 0 and out-of-range indices give an empty QString.
QString Parser::string(int index) const
{
    return index > 0 && index < int(m_strings.size()) ? m_strings[std::size_t(index)] : QString();
}

// First scans a small ring of recently used property sets, then the full cache. Each ring miss
// overwrites the slot at m_recentNext, which cycles round the array, so the oldest entry goes
// first. Slots holding a negative index never match, so an unfilled ring needs no separate count.
int Parser::charFormatIndex(const CharProps &c)
{
    // Formatting toggles back and forth between a few property sets: look there first.
    for (const auto &[props, index] : m_recentFormats)
        if (index >= 0 && props == c)
            return index;
    const int found = lookupCharFormat(c);
    m_recentFormats[m_recentNext] = {c, found};
    m_recentNext = (m_recentNext + 1) % int(std::size(m_recentFormats));
    return found;
}

// On a cache miss the QTextCharFormat is built once and registered with the builder, so equal
// property sets always share one builder index.
int Parser::lookupCharFormat(const CharProps &c)
{
    auto it = m_charFormatCache.find(c);
    if (it != m_charFormatCache.end())
        return it->second;
    const int index = m_builder.addCharFormat(makeCharFormat(c));
    m_charFormatCache.emplace(c, index);
    return index;
}

// Turns a CharProps record into a QTextCharFormat: standard Qt attributes where Qt has them, plus
// custom properties that carry RTF detail Qt cannot show. Apart from the point size, attributes
// are written only when set, so unset ones stay absent rather than becoming explicit defaults.
QTextCharFormat Parser::makeCharFormat(const CharProps &c) const
{
    QTextCharFormat f;
    if (const FontEntry *font = fontFor(c.font)) {
        if (!font->name.isEmpty()) {
            // The \falt alternative name follows the main name as a fallback family.
            QStringList families{font->name};
            if (!font->alt.isEmpty())
                families.append(font->alt);
            f.setFontFamilies(families);
        }
        if (font->charset >= 0)
            f.setProperty(CharFontCharset, font->charset);
    }
    // c.size is in half-points, so 24 gives a 12 pt font; endField stores its point sizes doubled
    // for the same reason.
    f.setFontPointSize(c.size / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline) {
        // c.underline holds the underline keyword itself as a Kw value, with 0 meaning none. Plain
        // ul needs nothing more; every other keyword records its name in CharUnderlineWord, since
        // several keywords share one Qt style.
        const Kw kw = Kw(c.underline);
        f.setUnderlineStyle(underlineStyle(kw));
        if (kw != Kw::ul)
            f.setProperty(CharUnderlineWord, underlineWord(kw));
    }
    // Double strike also sets Qt's single strike-out so that it still shows, and CharDoubleStrike
    // tells the two apart.
    if (c.strike || c.dstrike)
        f.setFontStrikeOut(true);
    if (c.dstrike)
        f.setProperty(CharDoubleStrike, true);
    if (const QColor fg = color(c.fg); fg.isValid())
        f.setForeground(fg);
    // Background precedence is highlight, then shading, then background colour; only the first
    // valid one is used. CharHighlightIndex marks that the background came from highlighting.
    if (const QColor hl = color(c.highlight); c.highlight > 0 && hl.isValid()) {
        f.setBackground(hl);
        f.setProperty(CharHighlightIndex, true);
    } else if (const QColor sh = color(c.shade); sh.isValid()) {
        f.setBackground(sh);
    } else if (const QColor bg = color(c.bg); bg.isValid()) {
        f.setBackground(bg);
    }
    // c.offset is in half-points (one half-point is 10 twips). The baseline offset is a percentage
    // of the font size, both in half-points: offset 6 with size 24 gives 25. max(size, 1) keeps a
    // zero size from dividing by zero.
    if (c.offset != 0) {
        f.setProperty(CharOffsetTwips, c.offset * 10);
        f.setBaselineOffset(c.offset * 100.0 / std::max(c.size, 1));
    }
    // valign 1 means superscript and 2 subscript; any other value leaves the vertical alignment
    // unset.
    if (c.valign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.valign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // If both caps and small caps are set, caps wins.
    if (c.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.scaps)
        f.setFontCapitalization(QFont::SmallCaps);
    if (c.hidden)
        f.setProperty(CharHidden, true);
    if (c.outline)
        f.setProperty(CharOutline, true);
    if (c.shadow)
        f.setProperty(CharShadow, true);
    if (c.expnd != 0) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(twipsToPx(c.expnd));
    }
    if (c.lang > 0)
        f.setProperty(CharLang, c.lang);
    // c.field is 1-based (0 means no field), so it indexes m_fields at field - 1, and out-of-range
    // values are ignored. A hyperlink becomes a Qt anchor; any other field keeps its trimmed
    // instruction. Both record CharFieldId, the field's position + 1 as set in destinationWord.
    if (c.field > 0 && c.field <= int(m_fields.size())) {
        const FieldRec &field = m_fields[std::size_t(c.field - 1)];
        if (field.link) {
            f.setAnchor(true);
            f.setAnchorHref(field.href);
        } else {
            f.setProperty(CharFieldInstruction, field.instruction.trimmed());
        }
        f.setProperty(CharFieldId, field.id);
    }
    return f;
}

// Returns the block-format index for a paragraph, cached by the raw bytes of a Key that holds the
// paragraph properties and the three flags. Fields that makeBlockFormat never reads are first set
// to fixed values, so paragraphs that differ only in list or table data share one format.
int Parser::blockFormatIndex(const ParaProps &p, bool pageBreak, bool section, int listDepth)
{
    // Only what the block format shows takes part in the key.
    struct Key {
        ParaProps p;
        std::uint8_t pageBreak, section, listDepth, pad1 = 0;
    } key{p, std::uint8_t(pageBreak), std::uint8_t(section), std::uint8_t(p.tabs > 0 || p.fi < 0 ? listDepth : 0)};
    // None of the fields reset below is read by makeBlockFormat.
    key.p.itap = 1;
    key.p.intbl = 0;
    key.p.ls = key.p.ilvl = 0;
    key.p.pnStart = 1;
    key.p.pnTextBefore = key.p.pnTextAfter = 0;
    key.p.pnKind = key.p.pnLevel = 0;
    key.p.tabKind = key.p.tabLeader = 0;
    const QByteArray raw = rawKey(key);
    auto it = m_blockFormatCache.constFind(raw);
    if (it != m_blockFormatCache.constEnd())
        return *it;
    // The format is built from the unmodified p. Because the reset fields are unused there, the
    // result still matches the key.
    const int index = m_builder.addBlockFormat(makeBlockFormat(p, pageBreak, section, key.listDepth));
    m_blockFormatCache.insert(raw, index);
    return index;
}

// Width of one list indent level, taken from the document, or 40 when the builder has no document.
double Parser::listIndentWidth() const
{
    const QTextDocument *doc = m_builder.document();
    return doc ? doc->indentWidth() : 40.0;
}

// Builds the QTextBlockFormat. Twip lengths go through twipsToPx, and zero values are left unset
// so they keep Qt's defaults.
QTextBlockFormat Parser::makeBlockFormat(const ParaProps &p, bool pageBreak, bool section, int listDepth) const
{
    QTextBlockFormat f;
    // Left is Qt's default, so it sets nothing; values outside the four cases set nothing either.
    switch (Align(p.align)) {
    case Align::Right: f.setAlignment(Qt::AlignRight); break;
    case Align::Center: f.setAlignment(Qt::AlignHCenter); break;
    case Align::Justify: f.setAlignment(Qt::AlignJustify); break;
    case Align::Left: break;
    }
    if (p.li)
        f.setLeftMargin(twipsToPx(p.li));
    if (p.ri)
        f.setRightMargin(twipsToPx(p.ri));
    if (p.fi)
        f.setTextIndent(twipsToPx(p.fi));
    if (p.sb)
        f.setTopMargin(twipsToPx(p.sb));
    if (p.sa)
        f.setBottomMargin(twipsToPx(p.sa));
    // With slmult, sl is in 240ths of a line, so 360 gives 150% proportional height. Without it, a
    // positive sl is an at-least height and a negative one an exact height of -sl.
    if (p.sl != 0) {
        if (p.slmult)
            f.setLineHeight(std::abs(p.sl) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(twipsToPx(p.sl), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(twipsToPx(-p.sl), QTextBlockFormat::FixedHeight);
        f.setProperty(ParaLineRuleTwips, p.sl);
        f.setProperty(ParaLineMultiple, bool(p.slmult));
    }
    if (p.tabs > 0) {
        // p.tabs > 0 selects an entry of m_tabSets holding the paragraph's tab stops.
        const std::vector<TabStop> &stops = m_tabSets[std::size_t(p.tabs)];
        QList<QTextOption::Tab> tabs;
        QString leaders;
        bool anyLeader = false;
        // Tab kinds: 1 is right, 2 centre, 3 decimal aligned on '.', anything else left. Leaders
        // keep one character per stop in stop order, and are stored only if some stop has a
        // non-space leader.
        for (const TabStop &t : stops) {
            QTextOption::TabType type = QTextOption::LeftTab;
            QChar delimiter;
            switch (t.kind) {
            case 1: type = QTextOption::RightTab; break;
            case 2: type = QTextOption::CenterTab; break;
            case 3: type = QTextOption::DelimiterTab; delimiter = QLatin1Char('.'); break;
            default: break;
            }
            tabs.append(QTextOption::Tab(twipsToPx(t.pos), type, delimiter));
            leaders.append(QLatin1Char(t.leader));
            anyLeader = anyLeader || t.leader != ' ';
        }
        // The third argument is listDepth times the indent width: depth 2 with width 40 gives 80.
        rtf::setTabStops(f, tabs, listDepth * listIndentWidth());
        if (anyLeader)
            f.setProperty(ParaTabLeaders, leaders);
    } else if (p.fi < 0) {
        rtf::setTabStops(f, {}, listDepth * listIndentWidth()); // the hanging indent's own stop
    }
    // Keep-together also sets Qt's non-breakable lines; ParaKeep records the RTF flag itself.
    if (p.keep) {
        f.setProperty(ParaKeep, true);
        f.setNonBreakableLines(true);
    }
    if (p.keepn)
        f.setProperty(ParaKeepNext, true);
    if (pageBreak)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (section)
        f.setProperty(ParaSectionBreak, true);
    // p.borders is an interned-string index, so the border description is stored as text.
    if (p.borders > 0)
        f.setProperty(ParaBordersRtf, string(p.borders));
    // Shading is a colour-table index; 0 or an out-of-range index gives no background.
    if (const QColor bg = color(p.shading); bg.isValid())
        f.setBackground(bg);
    // A negative style number means no style.
    if (p.style >= 0)
        f.setProperty(ParaStyleIndex, p.style);
    return f;
}

// Reuses the last result when the properties are byte-for-byte equal. endDestination clears
// m_lastListValid after list and override tables, forcing a fresh lookup. m_lastListUnnumbered is
// reset here and set only by findList.
ListRef Parser::listFor(const ParaProps &p)
{
    // Paragraphs of a list come in a row with the same properties.
    if (m_lastListValid && p == m_lastListProps)
        return m_lastList;
    m_lastListUnnumbered = false;
    m_lastList = findList(p);
    m_lastListProps = p;
    m_lastListValid = true;
    return m_lastList;
}

// Resolves a paragraph to a ListRef. A list override (\ls) leads to a list definition and level;
// otherwise legacy \pn properties are used, and an empty ListRef means not numbered. Results are
// cached by list identity, level, kind, start and surrounding text, so equal paragraphs share one
// QTextListFormat.
ListRef Parser::findList(const ParaProps &p)
{
    ListKind kind = ListKind::None;
    int level = 0, start = 1, keySource = 0, keyId = 0, templ = -1;
    QString before, after;
    if (p.ls > 0 && m_overrides.contains(p.ls)) {
        const int listId = m_overrides.value(p.ls);
        // m_listById is rebuilt lazily whenever the list count differs from the count last
        // indexed. endDestination sets m_listsIndexed to 0 when a list table ends, because \listid
        // values arrive after a list has been appended.
        if (m_listsIndexed != m_lists.size()) {
            m_listById.clear();
            for (std::size_t i = 0; i < m_lists.size(); ++i)
                m_listById.insert(m_lists[i].id, int(i)); // the last of equal ids wins
            m_listsIndexed = m_lists.size();
        }
        auto found = m_listById.constFind(listId);
        if (found == m_listById.constEnd())
            return {};
        const ListDef *def = &m_lists[std::size_t(*found)];
        // Levels are clamped to 0..8, and a level beyond the definition uses its last defined
        // level: ilvl 5 on a three-level list uses level 2.
        level = std::clamp(p.ilvl, 0, 8);
        if (!def->levels.empty()) {
            const ListLevelDef &l = def->levels[std::size_t(std::min<int>(level, int(def->levels.size()) - 1))];
            kind = kindForNfc(l.nfc);
            start = l.start;
            // Literal text around the level numbers: "(" and ")" of "(1)".
            qsizetype first = -1, last = -1;
            for (qsizetype i = 0; i < l.text.size(); ++i) {
                // Code units below 9 mark where level numbers go. The text before the first marker
                // is the prefix and the text after the last is the suffix, so "(", marker, ")"
                // gives "(" and ")".
                if (l.text.at(i).unicode() < 9) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            if (first >= 0) {
                before = l.text.left(first);
                after = l.text.mid(last + 1);
            }
        } else {
            // A list with no levels numbers as decimal.
            kind = ListKind::Decimal;
        }
        // keySource 1 marks a list from an override, keyed by its \ls number. Legacy \pn lists
        // keep keySource 0 and are keyed by kind.
        keySource = 1;
        keyId = p.ls;
        // Each override gets one list template, built once from all levels of its definition and
        // registered with the builder; later paragraphs reuse the index.
        auto t = m_listTemplateIndex.constFind(p.ls);
        if (t == m_listTemplateIndex.constEnd()) {
            ListTemplate lt;
            for (const ListLevelDef &l : def->levels)
                lt.levels.push_back({l.text, kindForNfc(l.nfc), l.start});
            t = m_listTemplateIndex.insert(p.ls, m_builder.addListTemplate(std::move(lt)));
        }
        templ = *t;
    } else if (p.pnKind != 0) {
        kind = ListKind(p.pnKind);
        level = p.pnLevel;
        start = p.pnStart;
        before = string(p.pnTextBefore);
        after = string(p.pnTextAfter);
        keyId = p.pnKind;
    }
    // A None kind, from an override level whose code maps to None or from a paragraph with neither
    // ls nor pn, gives no list. Only the override case sets m_lastListUnnumbered.
    if (kind == ListKind::None) {
        m_lastListUnnumbered = keySource == 1;
        return {};
    }

    ListRef ref;
    ref.key = m_builder.listKey(keySource, keyId, keySource == 0 ? int(kind) : 0);
    ref.level = level;
    ref.levelTexts = templ;
    // Fields are joined with ':' and the two texts are separated by a NUL, so a prefix "a" with
    // suffix "bc" cannot collide with "ab" and "c".
    const QByteArray cacheKey = QByteArray::number(ref.key) + ':' + QByteArray::number(level) + ':'
        + QByteArray::number(int(kind)) + ':' + QByteArray::number(start) + ':' + before.toUtf8()
        + '\0' + after.toUtf8();
    auto it = m_listCache.constFind(cacheKey);
    if (it != m_listCache.constEnd())
        return *it;
    // Qt's list indent is 1-based, so level 0 gets indent 1. The start number is kept as the
    // ListStartAt property.
    QTextListFormat lf;
    lf.setStyle(toQtListStyle(kind));
    lf.setIndent(level + 1);
    lf.setProperty(ListStartAt, start);
    if (kind != ListKind::Bullet) {
        // The literal text around the number; the label may show more (the
        // numbers of higher levels), which the builder adds per list.
        lf.setNumberPrefix(before);
        lf.setNumberSuffix(after);
        lf.setProperty(ListTextBefore, before);
        lf.setProperty(ListTextAfter, after);
    }
    ref.format = m_builder.addListFormat(lf);
    m_listCache.insert(cacheKey, ref);
    return ref;
}

} // namespace rtf::detail
