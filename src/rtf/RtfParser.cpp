// The token loop: groups and their state, destinations read past or kept raw,
// and the document text on its way into paragraphs.

#include "rtf/RtfParser.h"

#include "rtf/RtfPicture.h"

#include <QTextDocument>

#include <algorithm>

namespace rtf::detail {

// The tokenizer is built over the parser's own copy in m_data, which is declared first and so is
// set before m_tok reads its pointer and size.
Parser::Parser(const QByteArray &data, qsizetype start, DocBuilder &builder, bool wholeDocument)
    : m_data(data), m_tok(m_data.constData(), std::size_t(m_data.size())), m_builder(builder),
      m_wholeDocument(wholeDocument)
{
    m_stack.reserve(64);
    // The base state sits under the {\rtf group's own state, so a stack of size 2 means only the
    // document group is open; groupClose, canSkip and run all count on this.
    m_stack.push_back(State{});
    // Row definitions are indexed by table nesting level, 0 up to kMaxTableDepth inclusive;
    // m_defLevel starts at 1.
    m_rowDefs.resize(kMaxTableDepth + 1);
    // Slot 0 of the interned tab sets and of the interned strings holds an empty entry before
    // anything else is interned.
    m_tabSets.emplace_back();
    m_strings.emplace_back();
    // The builder keeps a pointer to m_colors, so colors added later from the color table are
    // visible to it.
    m_builder.setColors(&m_colors);
    // The first `start` bytes are consumed as raw data, so the first token read is the brace of
    // "{\rtf".
    m_tok.takeBinary(start);
}

void Parser::run()
{
    while (!m_done) {
        const Token t = m_tok.next();
        switch (t.type) {
        case Token::End:
            m_done = true;
            break;
        case Token::GroupOpen:
            groupOpen();
            break;
        case Token::GroupClose:
            groupClose();
            break;
        case Token::Word:
            word(t);
            break;
        case Token::Symbol:
            symbol(t.symbol);
            break;
        case Token::Hex:
            if (t.validHex)
                hexByte(t.hex);
            else if (m_skip > 0)
                --m_skip;
            break;
        case Token::Text:
            text(t.text, t.length);
            break;
        }
    }
    // A file cut short: close what is open as if its braces were there.
    while (m_stack.size() > 2)
        popGroup();
    // finishBody does nothing if the closing } of the {\rtf group already ran it.
    finishBody();
}

// ---- groups ----

void Parser::groupOpen()
{
    m_skip = 0;
    // Past the depth limit no state is pushed and only m_flatDepth counts, so words keep acting on
    // the deepest real group until the matching closes bring the count back to zero.
    if (m_stack.size() >= std::size_t(kMaxGroupDepth)) {
        ++m_flatDepth; // too deep: go on flat
        return;
    }
    // The new group starts as a copy of its parent; only the per-group flags below are reset.
    State s = top();
    s.ownsDest = false;
    s.starred = false;
    s.fresh = true;
    s.charStyle = false;
    s.textBox = false;
    s.label = false;
    // The tokenizer is already past the {, so one less is the brace's own offset; captureGroup
    // cuts from there.
    s.groupStart = int(m_tok.offset()) - 1;
    // Each group inside the font table is one font entry; textStart marks where that entry's name
    // begins in m_destText.
    if (s.dest == Dest::FontTable) {
        s.dest = Dest::FontEntry;
        s.ownsDest = true;
        s.textStart = int(m_destText.size());
        m_currentFont = -1;
    } else if (s.dest == Dest::StyleSheet) {
        s.dest = Dest::StyleEntry;
        s.ownsDest = true;
        s.chr = CharProps();
        s.para = ParaProps();
        s.para.style = 0; // an entry without \s is the Normal style
    }
    m_stack.push_back(s);
}

void Parser::groupClose()
{
    m_skip = 0;
    // Flat groups are closed first, mirroring groupOpen, before any real state is popped.
    if (m_flatDepth > 0) {
        --m_flatDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return; // an extra }
    if (m_stack.size() == 2) { // the {\rtf group ends the document; what follows is ignored
        finishBody();
        m_stack.pop_back();
        m_done = true;
        return;
    }
    popGroup();
}

void Parser::popGroup()
{
    // Pending bytes are flushed before the label end is taken, so m_labelEnd covers all of the
    // label's decoded text.
    const State &closing = m_stack.back();
    if (closing.label) {
        m_bodyDecoder.flush(m_para.text);
        if (m_labelStart >= 0)
            m_labelEnd = int(m_para.text.size());
    }
    if (closing.textBox)
        endTextBox();
    // The state is moved out before the pop so that endDestination sees the closed group and,
    // through top(), its parent.
    State s = std::move(m_stack.back());
    m_stack.pop_back();
    if (s.ownsDest)
        endDestination(s, top());
}

void Parser::startTextBox(State &s)
{
    // The text of a text box reads as paragraphs of their own just before the
    // paragraph it is anchored in (which waits meanwhile), in the anchor's table
    // cell if it has one.
    s.dest = Dest::Body;
    s.ownsDest = false;
    s.textBox = true;
    m_shapeText = true;
    // A nested box keeps the higher of the inherited level and the anchor paragraph's own table
    // level.
    s.anchorLevel = std::uint8_t(std::max<int>(s.anchorLevel, paragraphLevel(s.para)));
    m_bodyDecoder.flush(m_para.text);
    // The anchor paragraph is parked with its label and footnote-mark positions, because those
    // offsets refer to its text and not to the box's.
    m_anchors.push_back(Anchor{std::move(m_para), m_labelStart, m_labelEnd, m_markStart});
    m_para.clear();
    m_labelStart = m_labelEnd = m_markStart = -1;
    // Forces ensureRun to compute a format and open a run in the box's fresh paragraph.
    m_runFormat = -1;
}

void Parser::endTextBox()
{
    // An empty paragraph is not emitted.
    if (!m_para.empty())
        endParagraph(EndPar); // the box's last paragraph, without its \par
    m_bodyDecoder.flush(m_para.text);
    if (m_anchors.empty())
        return;
    // Restores the innermost parked anchor, so nested boxes unwind in reverse order.
    Anchor &a = m_anchors.back();
    m_para = std::move(a.para);
    m_labelStart = a.labelStart;
    m_labelEnd = a.labelEnd;
    m_markStart = a.markStart;
    m_anchors.pop_back();
    m_runFormat = -1;
}

bool Parser::canSkip() const
{
    // Never skip the {\rtf group itself: that would drop the rest of the document.
    return m_flatDepth > 0 || m_stack.size() > 2;
}

// Reads raw tokens up to the matching }, starting at depth 1 because the group's { is already
// consumed. For "{\*\foo {a} b}" the depth goes 1, 2, 1, 0. \bin payloads are taken whole so
// braces inside them are not counted. The state is popped directly, without popGroup, so no
// destination or text-box ending runs.
void Parser::skipGroup()
{
    if (!canSkip())
        return;
    int depth = 1;
    while (depth > 0) {
        const Token t = m_tok.next();
        if (t.type == Token::End)
            break;
        if (t.type == Token::GroupOpen)
            ++depth;
        else if (t.type == Token::GroupClose)
            --depth;
        else if (t.type == Token::Word && t.kw == Kw::bin)
            m_tok.takeBinary(t.param);
    }
    m_skip = 0;
    if (m_flatDepth > 0)
        --m_flatDepth;
    else
        m_stack.pop_back();
}

// Returns the group's raw bytes from its { through its }; a flat group has no recorded start, so
// it yields an empty array.
QByteArray Parser::captureGroup()
{
    if (!canSkip())
        return {};
    const int start = m_flatDepth > 0 ? -1 : top().groupStart;
    skipGroup();
    if (start < 0)
        return {};
    return m_data.mid(start, qsizetype(m_tok.offset()) - start);
}

// ---- tokens ----

void Parser::word(const Token &t)
{
    State &s = top();
    if (m_skip > 0) { // a control word stands for one skipped character
        --m_skip;
        if (t.kw == Kw::bin)
            m_tok.takeBinary(t.param);
        return;
    }
    const bool fresh = s.fresh;
    s.fresh = false;
    // After \* the word is tried as a destination; any word not taken causes the whole group to be
    // dropped.
    if (s.starred) {
        s.starred = false;
        if (!destinationWord(t, true))
            skipGroup(); // an optional destination we do not read
        return;
    }
    if (s.dest == Dest::Upr && !s.ownsDest) { // the ANSI half of \upr; the \ud half follows
        skipGroup();
        return;
    }
    if (t.kw == Kw::Unknown)
        return;
    if (destinationWord(t, fresh))
        return;
    switch (t.kw) {
    case Kw::u:
        unicodeChar(t.param);
        return;
    case Kw::uc:
        // Stored in a byte, so the count is clamped to 0..255.
        top().uc = std::uint8_t(std::clamp(t.param, 0, 255));
        return;
    case Kw::bin: {
        // The binary payload is always consumed; it is kept only inside a picture and only while
        // the total stays within kMaxPictureBytes.
        const std::string_view bytes = m_tok.takeBinary(t.param);
        if (top().dest == Dest::Pict && m_pict.data.size() + qsizetype(bytes.size()) <= kMaxPictureBytes)
            m_pict.data.append(bytes.data(), qsizetype(bytes.size()));
        return;
    }
    default:
        break;
    }
    switch (s.dest) {
    case Dest::Body:
        bodyWord(t);
        return;
    case Dest::Pict:
        pictWord(t);
        return;
    case Dest::Pn:
        pnWord(t);
        return;
    default:
        headerWord(t);
        return;
    }
}

void Parser::bodyWord(const Token &t)
{
    State &s = top();
    // Character, paragraph and table words are tried first; the keywords below are handled only
    // when none of these takes the word.
    if (charWord(t, s.chr) || paraWord(t, s.para) || tableWord(t))
        return;
    switch (t.kw) {
    case Kw::par:
        endParagraph(EndPar);
        return;
    case Kw::line:
    case Kw::column:
        bodyChar(QChar::LineSeparator);
        return;
    case Kw::tab:
        bodyChar(u'\t');
        return;
    case Kw::page:
        if (!m_para.empty())
            endParagraph(EndPar);
        m_pageBreakPending = true;
        return;
    case Kw::sect:
        if (!m_para.empty())
            endParagraph(EndPar);
        m_sectionPending = true;
        return;
    case Kw::chftn: {
        // The mark format is the current run's format plus CharFootnoteMark, created once per base
        // format and then reused from m_footnoteMarkFormats.
        ensureRun();
        const int base = m_runFormat;
        int marked = m_footnoteMarkFormats.value(base, -1);
        if (marked < 0) {
            QTextCharFormat f = m_builder.charFormat(base);
            f.setProperty(CharFootnoteMark, true);
            marked = m_builder.addCharFormat(f);
            m_footnoteMarkFormats.insert(base, marked);
        }
        m_bodyDecoder.flush(m_para.text);
        // A last run that starts at the end of the text has no characters yet, so it is retagged
        // instead of followed by an empty run.
        if (m_para.runs.back().start == int(m_para.text.size()))
            m_para.runs.back().format = marked;
        else
            m_para.runs.push_back(Run{marked, int(m_para.text.size())});
        // m_markStart lets renumberAsEndnote replace this number if the note turns out to be an
        // endnote.
        m_markStart = int(m_para.text.size());
        m_para.text.append(formatNumber(++m_footnoteCount, m_footnoteStyle));
        m_runFormat = -1; // the next text starts a run of its own
        return;
    }
    // The {\rtf group keeps the Body destination, so these header words arrive here and are passed
    // on to headerWord.
    case Kw::ansi: case Kw::mac: case Kw::pc: case Kw::pca: case Kw::ansicpg: case Kw::deff:
    case Kw::rtf:
        headerWord(t);
        return;
    case Kw::ftnnar: m_footnoteStyle = ListKind::Decimal; return;
    case Kw::ftnnalc: m_footnoteStyle = ListKind::LowerAlpha; return;
    case Kw::ftnnauc: m_footnoteStyle = ListKind::UpperAlpha; return;
    case Kw::ftnnrlc: m_footnoteStyle = ListKind::LowerRoman; return;
    case Kw::ftnnruc: m_footnoteStyle = ListKind::UpperRoman; return;
    case Kw::aftnnar: m_endnoteStyle = ListKind::Decimal; return;
    case Kw::aftnnalc: m_endnoteStyle = ListKind::LowerAlpha; return;
    case Kw::aftnnauc: m_endnoteStyle = ListKind::UpperAlpha; return;
    case Kw::aftnnrlc: m_endnoteStyle = ListKind::LowerRoman; return;
    case Kw::aftnnruc: m_endnoteStyle = ListKind::UpperRoman; return;
    case Kw::paperw: case Kw::paperh: case Kw::margl: case Kw::margr: case Kw::margt:
    case Kw::margb: case Kw::gutter: case Kw::landscape: case Kw::margmirror:
        pageWord(t);
        return;
    default:
        break;
    }
    // Special characters.
    char16_t c = 0;
    switch (t.kw) {
    case Kw::emdash: c = 0x2014; break;
    case Kw::endash: c = 0x2013; break;
    case Kw::emspace: c = 0x2003; break;
    case Kw::enspace: c = 0x2002; break;
    case Kw::qmspace: c = 0x2005; break;
    case Kw::bullet: c = 0x2022; break;
    case Kw::lquote: c = 0x2018; break;
    case Kw::rquote: c = 0x2019; break;
    case Kw::ldblquote: c = 0x201C; break;
    case Kw::rdblquote: c = 0x201D; break;
    case Kw::zwj: c = 0x200D; break;
    case Kw::zwnj: c = 0x200C; break;
    case Kw::zwbo: c = 0x200B; break;
    case Kw::zwnbo: c = 0xFEFF; break;
    case Kw::ltrmark: c = 0x200E; break;
    case Kw::rtlmark: c = 0x200F; break;
    default: return;
    }
    bodyChar(c);
}

void Parser::symbol(char c)
{
    State &s = top();
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    // \* sets only the starred flag and leaves fresh set, so the following word still counts as
    // the first of its group.
    if (c == '*') {
        s.starred = true;
        return;
    }
    s.fresh = false;
    switch (c) {
    case '\\': case '{': case '}':
        sinkChar(char16_t(c));
        return;
    case '~':
        sinkChar(0x00A0);
        return;
    case '-':
        sinkChar(0x00AD);
        return;
    case '_':
        sinkChar(0x2011);
        return;
    case '\t':
        sinkChar(u'\t');
        return;
    // An escaped line break in the body ends the paragraph the same way \par does.
    case '\n': case '\r':
        if (s.dest == Dest::Body)
            endParagraph(EndPar);
        return;
    default:
        return; // \: \| and the rest carry no text
    }
}

void Parser::text(const char *p, std::size_t n)
{
    if (m_skip > 0) {
        // Fallback characters are taken from the front of the text run. For example, with one left
        // to skip, "?abc" drops '?' and keeps "abc".
        const std::size_t k = std::min<std::size_t>(std::size_t(m_skip), n);
        m_skip -= int(k);
        p += k;
        n -= k;
        if (n == 0)
            return;
    }
    State &s = top();
    if (s.starred || (s.dest == Dest::Upr && !s.ownsDest)) {
        skipGroup();
        return;
    }
    s.fresh = false;
    switch (s.dest) {
    case Dest::Body:
        bodyBytes(p, n);
        return;
    case Dest::Pict:
        appendHex(m_pict, p, n);
        return;
    case Dest::FontTable:
    case Dest::FontEntry:
        fontTableText(s, p, n);
        return;
    case Dest::ColorTable:
        // Only the ';' separators matter in the color table; each one closes the color being
        // defined.
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] == ';')
                colorSeparator();
        return;
    case Dest::StyleEntry:
        return; // the style's name
    case Dest::InfoText:
    case Dest::FontAlt:
    case Dest::PnText:
    case Dest::FieldInst:
    case Dest::LevelText:
    case Dest::ShapeName:
    case Dest::ShapeValue:
        destText(p, n);
        return;
    default:
        return;
    }
}

void Parser::hexByte(std::uint8_t b)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    State &s = top();
    s.fresh = false;
    const char c = char(b);
    switch (s.dest) {
    case Dest::Body:
        bodyBytes(&c, 1);
        return;
    case Dest::LevelText:
        // Bytes below 0x20 are stored unconverted as single code units, after flushing the decoder
        // so that they keep their order.
        if (b < 0x20) { // level placeholders and the length byte
            m_destDecoder.flush(m_destText);
            m_destText.append(QChar(b));
            return;
        }
        destText(&c, 1);
        return;
    case Dest::FontTable:
    case Dest::FontEntry:
        fontTableText(s, &c, 1);
        return;
    case Dest::InfoText:
    case Dest::FontAlt:
    case Dest::PnText:
    case Dest::FieldInst:
    case Dest::ShapeName:
    case Dest::ShapeValue:
        destText(&c, 1);
        return;
    default:
        return;
    }
}

void Parser::unicodeChar(std::int32_t code)
{
    if (code < 0)
        code += 65536;
    const State &s = top();
    if (code >= 0 && code <= 0xFFFF) {
        if (s.dest == Dest::LevelText) {
            m_destDecoder.flush(m_destText);
            m_destText.append(QChar(char16_t(code)));
        } else if (code >= 0x20 || code == '\t') {
            sinkChar(char16_t(code));
        }
    }
    // The uc of the current group sets how many fallback characters the tokens that follow must
    // skip.
    m_skip = s.uc;
}

// ---- document text ----

void Parser::ensureRun()
{
    const CharProps &c = top().chr;
    // A new format index is looked up only when the properties differ from the previous run's; a
    // field's result is marked as present once text is written under it.
    if (m_runFormat < 0 || !(c == m_runProps)) {
        m_runProps = c;
        m_runFormat = charFormatIndex(c);
        if (c.field > 0 && c.field <= int(m_fields.size()))
            m_fields[std::size_t(c.field - 1)].hasResult = true;
    }
    const int size = int(m_para.text.size());
    if (m_para.runs.empty()) {
        m_para.runs.push_back(Run{m_runFormat, size});
    } else if (m_para.runs.back().format != m_runFormat) {
        // A run starting at the current size holds no text yet, so its format is replaced instead
        // of a new run being added.
        if (m_para.runs.back().start == size)
            m_para.runs.back().format = m_runFormat;
        else
            m_para.runs.push_back(Run{m_runFormat, size});
    }
}

void Parser::renumberAsEndnote()
{
    // The number \chftn put down before the group was a footnote's; endnotes count apart.
    DocBuilder::dropEmptyRuns(m_para);
    // Renumbers only while the run opened for the mark is still the paragraph's last one.
    if (m_markStart < 0 || m_markStart > int(m_para.text.size()) || m_para.runs.empty()
        || m_para.runs.back().start != m_markStart)
        return;
    m_para.text.truncate(m_markStart);
    m_para.text.append(formatNumber(++m_endnoteCount, m_endnoteStyle));
    // The note stops counting as a footnote, so the next \chftn reuses its number.
    --m_footnoteCount;
    m_markStart = -1;
}

void Parser::bodyBytes(const char *p, std::size_t n)
{
    ensureRun();
    // Bytes decode in the code page of the current font's charset, and the decoder switches
    // whenever that changes.
    const int cp = codePageFor(top().chr.font);
    if (cp != m_bodyDecoder.codePage())
        m_bodyDecoder.setCodePage(cp, m_para.text);
    m_bodyDecoder.decode(p, qsizetype(n), m_para.text);
}

void Parser::bodyChar(char16_t c)
{
    ensureRun();
    // Flushing first keeps bytes still held by the decoder ahead of this character.
    m_bodyDecoder.flush(m_para.text);
    m_para.text.append(QChar(c));
}

void Parser::sinkChar(char16_t c)
{
    switch (top().dest) {
    case Dest::Body:
        bodyChar(c);
        return;
    case Dest::InfoText:
    case Dest::FontAlt:
    case Dest::PnText:
    case Dest::FieldInst:
    case Dest::LevelText:
    case Dest::ShapeName:
    case Dest::ShapeValue:
    case Dest::FontEntry:
    case Dest::FontTable:
        m_destDecoder.flush(m_destText);
        m_destText.append(QChar(c));
        return;
    default:
        return;
    }
}

int Parser::paragraphLevel(const ParaProps &p) const
{
    // Outside a table the level is 0; inside one, itap is clamped, so \intbl with \itap0 gives
    // level 1.
    return p.intbl ? std::clamp(p.itap, 1, kMaxTableDepth) : 0;
}

void Parser::prepareParagraph()
{
    const State &s = top();
    m_bodyDecoder.flush(m_para.text);
    m_para.list = listFor(s.para);
    if (m_labelStart >= 0) {
        // The {\pntext} label is removed when the paragraph gets a list number of its own, or sits
        // at a list level without a number.
        if (m_para.list.key >= 0 || m_lastListUnnumbered)
            DocBuilder::eraseText(m_para, m_labelStart, m_labelEnd >= m_labelStart ? m_labelEnd : int(m_para.text.size()));
        m_labelStart = m_labelEnd = -1;
    }
    // A list moves its text right of the margin by a step per level; tab stops follow.
    const int listDepth = m_para.list.key >= 0 ? m_para.list.level + 1 : 0;
    if (m_lastListUnnumbered && s.para.fi < 0) {
        // A list level without a number (outline headings): its empty label and
        // tab take the hanging part, so the text starts at the left indent.
        ParaProps p = s.para;
        p.fi = 0;
        m_para.blockFormat = blockFormatIndex(p, m_pageBreakPending || p.pagebb, m_sectionPending, listDepth);
    } else {
        m_para.blockFormat = blockFormatIndex(s.para, m_pageBreakPending || s.para.pagebb, m_sectionPending, listDepth);
    }
    // Pending page and section breaks belong to this paragraph only.
    m_pageBreakPending = m_sectionPending = false;
    m_markStart = -1;
    // The paragraph's own character format reuses the run format when the properties have not
    // changed since it was computed.
    m_para.charFormat = s.chr == m_runProps && m_runFormat >= 0 ? m_runFormat : charFormatIndex(s.chr);
}

void Parser::endParagraph(int how)
{
    // Outside the body, paragraph and cell ends are ignored.
    if (top().dest != Dest::Body)
        return;
    prepareParagraph();
    const ParaProps &p = top().para;
    switch (how) {
    case EndCell:
        m_builder.endCell(m_para, 1);
        break;
    case EndNestCell:
        // A nested cell end is at least level 2.
        m_builder.endCell(m_para, std::clamp(p.itap, 2, kMaxTableDepth));
        break;
    default:
        // Paragraphs inside a text box take at least their anchor's table level.
        m_builder.paragraph(m_para, std::max(paragraphLevel(p), int(top().anchorLevel)));
        break;
    }
}

void Parser::finishBody()
{
    // Runs at most once, whether reached through the closing } or through run.
    if (m_finished)
        return;
    m_finished = true;
    // Parked anchor paragraphs are restored first, so their text reaches the builder.
    while (!m_anchors.empty())
        endTextBox();
    // The level is taken before preparing, from the state still on top of the stack.
    const int level = paragraphLevel(top().para);
    if (!m_para.empty())
        prepareParagraph();
    m_builder.finish(m_para, level);

    // Header, footer and page settings are collected only when a whole document is being read.
    if (!m_wholeDocument)
        return;
    if (!m_headerFooter.isEmpty())
        m_docProps.insert(DocHeaderFooterRtf, QString::fromLatin1(m_headerFooter));
    QByteArray page;
    // Page words are joined in a fixed order whatever order they appeared in.
    for (const char *name : {"paperw", "paperh", "margl", "margr", "margt", "margb", "gutter",
                             "landscape", "margmirror"})
        page += m_pageWords.value(name);
    if (!page.isEmpty())
        m_docProps.insert(DocPageRtf, QString::fromLatin1(page));
}

} // namespace rtf::detail
