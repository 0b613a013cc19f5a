// Control words of characters, paragraphs and tables: how each changes the
// group state or the table being defined.

#include "rtf/RtfParser.h"

#include <algorithm>

namespace rtf::detail {

namespace {

// A bare word turns the flag on, and a parameter turns it off only when it is 0, so \b and \b1
// both set bold while \b0 clears it.
inline bool toggle(const Token &t) { return !t.hasParam || t.param != 0; }

// Lengths beyond a 22-inch page are damage, not layout.
inline std::int32_t length(const Token &t, std::int32_t lo = -31680, std::int32_t hi = 31680)
{
    // A missing parameter gives 0, and any other value is clamped into lo..hi, so \li99999 becomes
    // 31680 (22 inches of 1440 twips).
    return t.hasParam ? std::clamp(t.param, lo, hi) : 0;
}

// Table indices never go negative: both a missing parameter and -3 give 0.
inline std::int32_t index(const Token &t) { return t.hasParam ? std::max(t.param, 0) : 0; }

} // namespace

// Applies one character control word to c and returns true, or returns false for any word outside
// this set and leaves c unchanged.
bool Parser::charWord(const Token &t, CharProps &c)
{
    switch (t.kw) {
    // The field value is read before the reset and written back after it, because the reset wipes
    // every member.
    case Kw::plain: {
        const std::int32_t field = c.field; // a field result stays one through \plain
        c = CharProps();
        c.field = field;
        return true;
    }
    case Kw::f: c.font = index(t); return true;
    // Sizes are in half-points. A missing, zero or negative size falls back to 24 (12 points), and
    // larger sizes are capped at 3276.
    case Kw::fs: c.size = t.hasParam && t.param > 0 ? std::min(t.param, 3276) : 24; return true;
    case Kw::b: c.bold = toggle(t); return true;
    case Kw::i: c.italic = toggle(t); return true;
    case Kw::ul: case Kw::uld: case Kw::uldash: case Kw::uldashd: case Kw::uldashdd:
    case Kw::uldb: case Kw::ulhwave: case Kw::ulldash: case Kw::ulth: case Kw::ulthd:
    case Kw::ulthdash: case Kw::ulthdashd: case Kw::ulthdashdd: case Kw::ulthldash:
    case Kw::ululdbwave: case Kw::ulw: case Kw::ulwave:
        c.underline = toggle(t) ? std::uint16_t(t.kw) : 0;
        return true;
    case Kw::ulnone: c.underline = 0; return true;
    case Kw::strike: c.strike = toggle(t); return true;
    case Kw::striked: c.dstrike = toggle(t); return true;
    case Kw::cf: c.fg = index(t); return true;
    case Kw::cb: c.bg = index(t); return true;
    case Kw::highlight: c.highlight = index(t); return true;
    case Kw::chcbpat: c.shade = index(t); return true;
    case Kw::up: c.offset = t.hasParam ? std::clamp(t.param, 0, 3276) : 6; return true;
    case Kw::dn: c.offset = -(t.hasParam ? std::clamp(t.param, 0, 3276) : 6); return true;
    // valign is kept apart from offset: 1 means superscript, 2 subscript and 0 neither.
    case Kw::super: c.valign = 1; return true;
    case Kw::sub: c.valign = 2; return true;
    case Kw::nosupersub: c.valign = 0; return true;
    case Kw::caps: c.caps = toggle(t); return true;
    case Kw::scaps: c.scaps = toggle(t); return true;
    case Kw::v: c.hidden = toggle(t); return true;
    case Kw::outl: c.outline = toggle(t); return true;
    case Kw::shad: c.shadow = toggle(t); return true;
    // \expnd is limited to ±6336 so that five times it stays within the ±31680 of \expndtw. For
    // example, \expnd4 (one point) becomes 20 twips.
    case Kw::expnd: c.expnd = length(t, -6336, 6336) * 5; return true; // quarter points
    case Kw::expndtw: c.expnd = length(t); return true;
    case Kw::lang: c.lang = index(t); return true;
    default: return false;
    }
}

// Applies one paragraph, tab or border word to p and returns true, or returns false for words it
// does not handle.
bool Parser::paraWord(const Token &t, ParaProps &p)
{
    switch (t.kw) {
    // \pard also clears the border target, so later border attribute words are dropped until a new
    // side word comes.
    case Kw::pard: p = ParaProps(); m_borderTarget = 0; return true;
    case Kw::ql: p.align = std::uint8_t(Align::Left); return true;
    case Kw::qr: p.align = std::uint8_t(Align::Right); return true;
    case Kw::qc: p.align = std::uint8_t(Align::Center); return true;
    // \qd is read as justification too.
    case Kw::qj: case Kw::qd: p.align = std::uint8_t(Align::Justify); return true;
    // \lin and \rin write the same fields as \li and \ri, so whichever comes last wins.
    case Kw::li: case Kw::lin: p.li = length(t); return true;
    case Kw::ri: case Kw::rin: p.ri = length(t); return true;
    case Kw::fi: p.fi = length(t); return true;
    // Space before and after cannot be negative, so a negative value becomes 0.
    case Kw::sb: p.sb = length(t, 0, 31680); return true;
    case Kw::sa: p.sa = length(t, 0, 31680); return true;
    case Kw::sl: p.sl = length(t); return true;
    case Kw::slmult: p.slmult = toggle(t); return true;
    // \tx closes one tab definition. The kind and leader words before it are used by addTab, which
    // then resets them.
    case Kw::tx: addTab(p, length(t, 0, 31680)); return true;
    case Kw::tb: p.tabKind = 0; p.tabLeader = 0; return true; // bar tabs draw a line, not a stop
    case Kw::tqr: p.tabKind = 1; return true;
    case Kw::tqc: p.tabKind = 2; return true;
    case Kw::tqdec: p.tabKind = 3; return true;
    case Kw::tldot: case Kw::tlmdot: p.tabLeader = '.'; return true;
    case Kw::tlhyph: p.tabLeader = '-'; return true;
    case Kw::tlul: p.tabLeader = '_'; return true;
    case Kw::tlth: case Kw::tleq: p.tabLeader = '='; return true;
    case Kw::keep: p.keep = toggle(t); return true;
    case Kw::keepn: p.keepn = toggle(t); return true;
    case Kw::pagebb: p.pagebb = toggle(t); return true;
    case Kw::intbl: p.intbl = toggle(t); return true;
    // A bare \itap means level 1, and the value is held to 0..100000.
    case Kw::itap: p.itap = std::clamp(t.hasParam ? t.param : 1, 0, 100000); return true;
    case Kw::ls: p.ls = index(t); return true;
    // List levels run 0..8, so \ilvl12 gives 8.
    case Kw::ilvl: p.ilvl = std::clamp(t.hasParam ? t.param : 0, 0, 8); return true;
    case Kw::cbpat: p.shading = index(t); return true;
    // Inside a style sheet entry, \s names the entry being defined. Elsewhere it copies that
    // style's properties into the current state through applyStyle.
    case Kw::s:
        if (top().dest == Dest::StyleEntry)
            p.style = index(t);
        else
            applyStyle(index(t));
        return true;
    // A paragraph side word sets target 1. borderWord then appends this word and the attribute
    // words after it to the paragraph's border string.
    case Kw::brdrt: case Kw::brdrb: case Kw::brdrl: case Kw::brdrr: case Kw::brdrbox:
    case Kw::brdrbar: case Kw::brdrbtw:
        m_borderTarget = 1;
        borderWord(t);
        return true;
    // Cell, row, page and character side words, and all attribute words, go to borderWord, which
    // chooses a new target or keeps the current one.
    case Kw::clbrdrt: case Kw::clbrdrl: case Kw::clbrdrb: case Kw::clbrdrr:
    case Kw::trbrdrt: case Kw::trbrdrb: case Kw::trbrdrl: case Kw::trbrdrr:
    case Kw::trbrdrh: case Kw::trbrdrv: case Kw::chbrdr: case Kw::pgbrdrt: case Kw::pgbrdrb:
    case Kw::pgbrdrl: case Kw::pgbrdrr:
    case Kw::brdrw: case Kw::brdrcf: case Kw::brsp: case Kw::brdrnone: case Kw::brdrs:
    case Kw::brdrth: case Kw::brdrsh: case Kw::brdrdb: case Kw::brdrdot: case Kw::brdrdash:
    case Kw::brdrhair: case Kw::brdrtriple: case Kw::brdrinset: case Kw::brdroutset:
    case Kw::brdrdashsm: case Kw::brdrdashd: case Kw::brdrdashdd: case Kw::brdrwavy:
    case Kw::brdrengrave: case Kw::brdremboss: case Kw::brdrframe:
        borderWord(t);
        return true;
    default:
        return false;
    }
}

// Adds a stop at pos by pointing p.tabs at a set equal to the old stops plus the new one, either
// found or created, so paragraphs with the same stops share one entry of m_tabSets. p.tabs must
// already be a valid index.
void Parser::addTab(ParaProps &p, std::int32_t pos)
{
    // Tab stop sets are shared by value: a paragraph holds the index of its set.
    const std::vector<TabStop> &current = m_tabSets[std::size_t(p.tabs)];
    // A stop with no leader gets a space as its leader.
    const TabStop stop{pos, p.tabKind, p.tabLeader ? char(p.tabLeader) : ' '};
    // Kind and leader belong to a single stop, so they are reset even when the stop is dropped
    // below.
    p.tabKind = 0;
    p.tabLeader = 0;
    // Once a set has 64 stops, or 20000 sets exist, the new stop is dropped and p keeps its
    // current set.
    if (current.size() >= 64 || m_tabSets.size() >= 20000)
        return;
    // The key has 6 bytes per stop: 4 bytes of position in host byte order, one of kind and one of
    // leader. It lists the old stops and then the new one, so equal stop sequences give equal
    // keys.
    QByteArray key;
    key.reserve(qsizetype((current.size() + 1) * 6));
    for (const TabStop &t : current)
        key.append(reinterpret_cast<const char *>(&t.pos), 4).append(char(t.kind)).append(t.leader);
    key.append(reinterpret_cast<const char *>(&stop.pos), 4).append(char(stop.kind)).append(stop.leader);
    // An existing set with exactly these stops is reused.
    auto it = m_tabSetIndex.constFind(key);
    if (it != m_tabSetIndex.constEnd()) {
        p.tabs = *it;
        return;
    }
    // The copy is made before m_tabSets grows, because push_back may reallocate and leave current
    // dangling.
    std::vector<TabStop> tabs = current;
    tabs.push_back(stop);
    m_tabSets.push_back(std::move(tabs));
    p.tabs = int(m_tabSets.size()) - 1;
    m_tabSetIndex.insert(key, p.tabs);
}

// Routes a word by m_borderTarget. Target 1 appends it as text to the paragraph's borders. Targets
// 2 to 5 edit the top, left, bottom or right side of the pending cell. Target 6 and target 0 drop
// the attribute words.
void Parser::borderWord(const Token &t)
{
    switch (t.kw) {
    // A cell side word picks its target and then falls through to the side handling below, which
    // marks that side as set.
    case Kw::clbrdrt: m_borderTarget = 2; break;
    case Kw::clbrdrl: m_borderTarget = 3; break;
    case Kw::clbrdrb: m_borderTarget = 4; break;
    case Kw::clbrdrr: m_borderTarget = 5; break;
    case Kw::trbrdrt: case Kw::trbrdrb: case Kw::trbrdrl: case Kw::trbrdrr: case Kw::trbrdrh:
    case Kw::trbrdrv: case Kw::chbrdr: case Kw::pgbrdrt: case Kw::pgbrdrb: case Kw::pgbrdrl:
    case Kw::pgbrdrr:
        // Row, page and character borders are not kept. Target 6 drops their attribute words, and
        // the return skips the side word itself.
        m_borderTarget = 6;
        return;
    default: break;
    }
    if (m_borderTarget == 1) {
        ParaProps &p = top().para;
        // The borders are kept as RTF text. For example, \brdrt, \brdrs and \brdrw15 give
        // "\brdrt\brdrs\brdrw15". The text is read back through string() and stored again through
        // internString() for each word.
        QString words = string(p.borders);
        words += QLatin1Char('\\') + QLatin1StringView(t.name.data(), qsizetype(t.name.size()));
        if (t.hasParam)
            words += QString::number(t.param);
        p.borders = internString(words);
    } else if (m_borderTarget >= 2 && m_borderTarget <= 5) {
        // Targets 2, 3, 4 and 5 map to borders[0..3].
        BorderSide &b = rowDef().pending.borders[m_borderTarget - 2];
        switch (t.kw) {
        case Kw::clbrdrt: case Kw::clbrdrl: case Kw::clbrdrb: case Kw::clbrdrr:
            b.set = true;
            // A side word on its own gives a width of 10, unless a width was already set.
            if (b.width == 0)
                b.width = 10;
            break;
        // Widths are held to 0..255, and a bare \brdrw means 10.
        case Kw::brdrw: b.width = std::clamp(t.hasParam ? t.param : 10, 0, 255); break;
        case Kw::brdrcf: b.color = index(t); break;
        // \brdrnone unsets the side, and a later \brdrw on its own does not set it again.
        case Kw::brdrnone: b.width = 0; b.set = false; break;
        default: break;
        }
    }
}

bool Parser::tableWord(const Token &t)
{
    State &s = top();
    switch (t.kw) {
    case Kw::trowd:
        // \trowd sets m_defLevel to 1 outside nested-table properties, or else to the paragraph's
        // itap held to 2..kMaxTableDepth. It then resets rowDef() to defaults and drops the border
        // target.
        m_defLevel = s.inNestProps ? std::clamp(s.para.itap, 2, kMaxTableDepth) : 1;
        rowDef() = RowDef();
        m_borderTarget = 0;
        return true;
    case Kw::cellx: {
        RowDef &d = rowDef();
        // Up to 22 columns of 12 inches (380196 twips) keep their widths.
        d.pending.right = length(t, -31680, 31680 * 16);
        // Cells past 256 are not stored. The pending cell is still reset, so their properties do
        // not carry into the next cell.
        if (d.cells.size() < 256)
            d.cells.push_back(d.pending);
        d.pending = CellDef();
        // Border attribute words after \cellx go nowhere until a new side word comes.
        m_borderTarget = 0;
        return true;
    }
    case Kw::trleft: rowDef().left = length(t); return true;
    case Kw::trgaph: rowDef().gap = length(t, 0, 31680); return true;
    case Kw::trql: rowDef().align = std::uint8_t(Align::Left); return true;
    case Kw::trqr: rowDef().align = std::uint8_t(Align::Right); return true;
    case Kw::trqc: rowDef().align = std::uint8_t(Align::Center); return true;
    case Kw::trhdr: rowDef().header = true; return true;
    case Kw::clcbpat: rowDef().pending.shading = index(t); return true;
    case Kw::clvmgf: rowDef().pending.vmerge = 1; return true;
    case Kw::clvmrg: rowDef().pending.vmerge = 2; return true;
    case Kw::clmgf: rowDef().pending.hmerge = 1; return true;
    case Kw::clmrg: rowDef().pending.hmerge = 2; return true;
    case Kw::clvertalt: rowDef().pending.valign = 0; return true;
    case Kw::clvertalc: rowDef().pending.valign = 1; return true;
    case Kw::clvertalb: rowDef().pending.valign = 2; return true;
    case Kw::cell:
        endParagraph(EndCell);
        return true;
    case Kw::nestcell:
        endParagraph(EndNestCell);
        return true;
    case Kw::row:
    case Kw::nestrow: {
        // \row always closes level 1. \nestrow closes the paragraph's itap level, held to
        // 2..kMaxTableDepth.
        const int level = t.kw == Kw::row ? 1 : std::clamp(s.para.itap, 2, kMaxTableDepth);
        if (!m_para.empty()) { // text between the last cell and the row end
            prepareParagraph();
            m_builder.paragraph(m_para, level);
        }
        // The row is closed with the definition that m_rowDefs holds for that level, indexed
        // directly by the level number.
        m_builder.endRow(level, m_rowDefs[std::size_t(level)]);
        return true;
    }
    default:
        return false;
    }
}

// Replaces the current paragraph and character properties with those of the style. It keeps what a
// style may not change: table membership and depth, the list and level when the style has ls 0,
// the pn numbering fields and the field value. An unknown number changes nothing.
void Parser::applyStyle(int number)
{
    auto it = m_styles.constFind(number);
    if (it == m_styles.constEnd())
        return;
    State &s = top();
    const ParaProps keep = s.para;
    s.para = it->para;
    s.para.intbl = keep.intbl;
    s.para.itap = keep.itap;
    if (it->para.ls == 0) {
        s.para.ls = keep.ls;
        s.para.ilvl = keep.ilvl;
    }
    s.para.pnKind = keep.pnKind;
    s.para.pnLevel = keep.pnLevel;
    s.para.pnStart = keep.pnStart;
    s.para.pnTextBefore = keep.pnTextBefore;
    s.para.pnTextAfter = keep.pnTextAfter;
    s.para.style = number;
    const std::int32_t field = s.chr.field;
    s.chr = it->chr;
    s.chr.field = field;
}

// Records the word's RTF text (for example "\paperw12240") under its bare name, and only when
// reading a whole document.
void Parser::pageWord(const Token &t)
{
    if (!m_wholeDocument)
        return;
    QByteArray w = QByteArray("\\") + QByteArray(t.name.data(), qsizetype(t.name.size()));
    if (t.hasParam)
        w += QByteArray::number(t.param);
    m_pageWords.insert(QByteArray(t.name.data(), qsizetype(t.name.size())), w);
}

} // namespace rtf::detail
