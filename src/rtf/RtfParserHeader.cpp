// Destinations: the header tables (fonts, colours, styles, lists, info), legacy
// numbering, fields, pictures, and the groups kept raw or read past.

#include "rtf/RtfParser.h"

#include "rtf/RtfPicture.h"

#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace rtf::detail {

namespace {

// Values for State::target inside \pntxtb or \pntxta, telling endDestination which ParaProps field
// of the parent gets the interned text.
enum PnTarget { PnBefore = 0, PnAfter = 1 };

} // namespace

// Handles a control word that may open a destination. It returns true when the word was consumed
// here (entered, recorded or skipped with its group) and false to let the caller treat it as an
// ordinary word. Most destinations are entered only inside their expected parent, such as \list
// inside \listtable, and are skipped elsewhere. Footnote and header/footer groups are captured raw
// only when fresh is set, and skipped otherwise.
bool Parser::destinationWord(const Token &t, bool fresh)
{
    State &s = top();
    // Records where this destination's text starts in m_destText, which takeText() in
    // endDestination later slices off. Clearing the decoder's pending bytes keeps a partial
    // character from the outer text out of it.
    auto enter = [&](Dest d) {
        s.dest = d;
        s.ownsDest = true;
        s.textStart = int(m_destText.size());
        m_destDecoder.clearPending();
    };
    // A destination read past takes the rest of its group with it (never the
    // {\rtf group itself, see canSkip()).
    auto skip = [&]() {
        skipGroup();
        return true;
    };
    switch (t.kw) {
    // m_currentFont -1 means no entry yet, so finishFontName discards text that comes before the
    // first \f.
    case Kw::fonttbl: enter(Dest::FontTable); m_currentFont = -1; return true;
    case Kw::colortbl:
        enter(Dest::ColorTable);
        // With m_colorGiven false, a bare ';' adds an invalid colour (see colorSeparator).
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
        return true;
    case Kw::stylesheet: enter(Dest::StyleSheet); return true;
    case Kw::info:
        // Document info is kept only when a whole document is read; otherwise the group is
        // skipped.
        if (!m_wholeDocument)
            return skip();
        enter(Dest::Info);
        return true;
    case Kw::title: case Kw::subject: case Kw::author: case Kw::keywords: case Kw::doccomm:
    case Kw::operator_: case Kw::company:
        // Info fields outside \info are skipped. s.target names the document property under which
        // endDestination stores the text.
        if (s.dest != Dest::Info)
            return skip();
        enter(Dest::InfoText);
        switch (t.kw) {
        case Kw::title: s.target = DocInfoTitle; break;
        case Kw::subject: s.target = DocInfoSubject; break;
        case Kw::author: s.target = DocInfoAuthor; break;
        case Kw::keywords: s.target = DocInfoKeywords; break;
        case Kw::doccomm: s.target = DocInfoComment; break;
        case Kw::operator_: s.target = DocInfoOperator; break;
        default: s.target = DocInfoCompany; break;
        }
        return true;
    case Kw::creatim: case Kw::revtim: case Kw::printim:
        if (s.dest != Dest::Info)
            return skip();
        enter(Dest::InfoTime);
        s.target = t.kw == Kw::creatim ? DocInfoCreated : t.kw == Kw::revtim ? DocInfoRevised : DocInfoPrinted;
        // headerWord fills m_timeParts with year, month, day, hour, minute and second, where 0
        // means absent.
        std::fill(std::begin(m_timeParts), std::end(m_timeParts), 0);
        return true;
    case Kw::listtable:
        enter(Dest::ListTable);
        // Once a list table has been seen, \pntext labels are no longer read (see the pntext
        // case).
        m_sawListTable = true;
        return true;
    case Kw::list:
        if (s.dest != Dest::ListTable)
            return skip();
        enter(Dest::List);
        // At most 4096 lists and 9 levels per list are stored. Beyond that the group is still
        // entered but adds no entry, and its words apply to the last stored entry.
        if (m_lists.size() < 4096)
            m_lists.emplace_back();
        return true;
    case Kw::listlevel:
        if (s.dest != Dest::List)
            return skip();
        enter(Dest::ListLevel);
        if (!m_lists.empty() && m_lists.back().levels.size() < 9)
            m_lists.back().levels.emplace_back();
        // Each level starts from fresh paragraph properties so values from the surrounding text do
        // not carry into it.
        s.para = ParaProps();
        return true;
    case Kw::leveltext:
        if (s.dest != Dest::ListLevel)
            return skip();
        enter(Dest::LevelText);
        return true;
    case Kw::listoverridetable: enter(Dest::ListOverrideTable); return true;
    case Kw::listoverride:
        if (s.dest != Dest::ListOverrideTable)
            return skip();
        enter(Dest::ListOverride);
        m_overrideList = m_overrideLs = 0;
        return true;
    case Kw::pict:
        if (s.dest != Dest::Body)
            return skip();
        enter(Dest::Pict);
        m_pict = PictRec();
        return true;
    case Kw::field:
        if (s.dest != Dest::Body)
            return false;
        // A field is not a destination of its own: the group stays in Body. s.field holds the
        // index in m_fields, and the field's id is that index + 1, the same 1-based number
        // CharProps::field uses.
        s.field = int(m_fields.size());
        s.ownsDest = true;
        m_fields.push_back(FieldRec{});
        m_fields.back().id = s.field + 1;
        return true;
    case Kw::fldinst:
        // \fldinst is read only inside a field group.
        if (s.field < 0)
            return skip();
        enter(Dest::FieldInst);
        return true;
    case Kw::fldrslt:
        // Text in the result carries the field number in its character properties, which
        // makeCharFormat turns into a link or field run. Outside Body the result is read on
        // unchanged.
        if (s.field >= 0 && s.dest == Dest::Body)
            s.chr.field = s.field + 1;
        return true;
    case Kw::footnote: {
        if (s.dest != Dest::Body || !fresh)
            return skip();
        // A footnote is stored as raw RTF text on the character before it, and \ftnalt inside
        // marks it as an endnote. An empty capture adds nothing further.
        const QByteArray raw = captureGroup();
        if (raw.contains("\\ftnalt"))
            renumberAsEndnote();
        if (raw.isEmpty())
            return true;
        if (m_para.text.isEmpty())
            bodyChar(0x200B); // a note with no character before it rides on an invisible one
        DocBuilder::setOnLastCharacter(m_para, m_builder.charFormats(), CharFootnoteRtf,
                                       QString::fromLatin1(raw));
        m_runFormat = -1;
        return true;
    }
    case Kw::header: case Kw::headerl: case Kw::headerr: case Kw::headerf:
    case Kw::footer: case Kw::footerl: case Kw::footerr: case Kw::footerf: {
        if (!fresh)
            return skip();
        // Header and footer groups are always captured raw, which keeps their text out of the
        // body. They are stored in m_headerFooter only for whole documents.
        const QByteArray raw = captureGroup();
        if (m_wholeDocument)
            m_headerFooter += raw;
        return true;
    }
    case Kw::pn:
        if (s.dest != Dest::Body)
            return skip();
        // \pn starts fresh legacy numbering: decimal, level 0, starting at 1, with no text around
        // it. pnWord refines this, and endDestination copies the result to the enclosing group.
        enter(Dest::Pn);
        s.para.pnKind = std::uint8_t(ListKind::Decimal);
        s.para.pnLevel = 0;
        s.para.pnStart = 1;
        s.para.pnTextBefore = s.para.pnTextAfter = 0;
        return true;
    case Kw::pntxtb: case Kw::pntxta:
        if (s.dest != Dest::Pn)
            return skip();
        enter(Dest::PnText);
        s.target = t.kw == Kw::pntxtb ? PnBefore : PnAfter;
        return true;
    case Kw::upr: {
        const Dest outer = s.dest;
        enter(Dest::Upr);
        s.uprOuter = outer;
        return true;
    }
    case Kw::ud:
        if (s.dest == Dest::Upr) {
            s.dest = s.uprOuter;
            s.ownsDest = false;
        }
        return true;
    case Kw::nesttableprops: s.inNestProps = true; return true;
    case Kw::shp:
        // m_shapeText is cleared for each new shape and decides whether its \shprslt is skipped.
        m_shapeText = false;
        return true;
    case Kw::shppict: case Kw::object: case Kw::result:
        return true; // read on: the picture or text inside is what shows
    case Kw::shprslt:
        // The older form of the shape: its picture, or the text box already read.
        if (s.dest == Dest::Background || m_shapeText)
            return skip();
        return true;
    case Kw::shpinst:
        if (s.dest == Dest::Background)
            return true;
        if ((s.dest != Dest::Body && s.dest != Dest::DrawObject) || !canSkip()) // DrawObject: group shapes
            return skip();
        enter(Dest::DrawObject); // for its \shptxt
        return true;
    case Kw::do_:
        if (s.dest != Dest::Body || !canSkip())
            return skip();
        enter(Dest::DrawObject); // for its \dptxbxtext
        return true;
    case Kw::sp:
        if (s.dest == Dest::DrawObject)
            return skip(); // shape properties; a picture among them is also in \shprslt
        return false;
    case Kw::shptxt: case Kw::dptxbxtext:
        if (s.dest != Dest::DrawObject)
            return skip();
        startTextBox(s);
        return true;
    case Kw::pntext:
        // The label the older numbering wrote out. Numbering makes its own, so it
        // is read only where there is no list table and kept only where the
        // paragraph turns out to have no \pn numbering (prepareParagraph).
        if (s.dest != Dest::Body || !canSkip() || m_sawListTable || m_labelStart >= 0)
            return skip();
        // The decoder is flushed first so m_labelStart is exact after all text decoded so far. The
        // label's end stays -1 until it is known.
        m_bodyDecoder.flush(m_para.text);
        m_labelStart = int(m_para.text.size());
        m_labelEnd = -1;
        s.label = true;
        return true;
    case Kw::background:
        if (!m_wholeDocument)
            return skip();
        // Only whole documents read the background shape, whose \sn and \sv pairs endDestination
        // searches for the fill colour.
        enter(Dest::Background);
        return true;
    case Kw::sn: case Kw::sv:
        if (s.dest != Dest::Background)
            return skip();
        enter(t.kw == Kw::sn ? Dest::ShapeName : Dest::ShapeValue);
        return true;
    case Kw::falt:
        // \falt is read only inside a font entry or the font table.
        if (s.dest != Dest::FontEntry && s.dest != Dest::FontTable)
            return skip();
        enter(Dest::FontAlt);
        return true;
    // These groups are skipped entirely.
    case Kw::listtext: case Kw::nonshppict: case Kw::nonesttables:
    case Kw::objdata: case Kw::objclass: case Kw::objname: case Kw::mmath:
    case Kw::xe: case Kw::tc: case Kw::tcn: case Kw::txe: case Kw::rxe: case Kw::ftnsep:
    case Kw::ftnsepc: case Kw::ftncn: case Kw::aftnsep: case Kw::aftnsepc: case Kw::aftncn:
    case Kw::filetbl: case Kw::revtbl: case Kw::rsidtbl: case Kw::pgdsctbl: case Kw::template_:
    case Kw::annotation: case Kw::atnid: case Kw::atnauthor: case Kw::private_:
    case Kw::bkmkstart: case Kw::bkmkend: case Kw::generator: case Kw::listname:
    case Kw::levelnumbers: case Kw::picprop: case Kw::docvar: case Kw::userprops:
    case Kw::xmlnstbl: case Kw::themedata: case Kw::colorschememapping: case Kw::latentstyles:
    case Kw::datastore: case Kw::fchars: case Kw::lchars: case Kw::panose: case Kw::fname:
    case Kw::keycode: case Kw::blipuid: case Kw::comment: case Kw::pnseclvl: case Kw::lfolevel:
        return skip();
    // Any other word is not a destination here.
    default:
        return false;
    }
}

// Runs when a group that owns a destination closes, with its own state and its parent's, and
// finishes what that destination collected. Pending decoder bytes are flushed first so the last
// character is in m_destText before any text is taken.
void Parser::endDestination(State &s, State &parent)
{
    m_destDecoder.flush(m_destText);
    // takeText returns this destination's text and removes it from m_destText, leaving the text of
    // outer destinations in place.
    auto takeText = [&]() {
        QString text = m_destText.mid(s.textStart);
        m_destText.truncate(s.textStart);
        return text;
    };
    switch (s.dest) {
    case Dest::FontTable:
    case Dest::FontEntry:
        // An entry that closes without a ';' still gets its name.
        finishFontName(m_currentFont);
        m_destText.truncate(s.textStart);
        break;
    case Dest::FontAlt: {
        const QString alt = takeText().trimmed();
        auto it = m_fontIndex.constFind(m_currentFont);
        if (it != m_fontIndex.constEnd() && !alt.isEmpty())
            m_fonts[std::size_t(*it)].alt = alt;
        break;
    }
    case Dest::ColorTable:
        if (m_colorGiven)
            colorSeparator(); // a last entry without its ;
        break;
    case Dest::StyleEntry: {
        StyleDef def;
        def.chr = s.chr;
        def.para = s.para;
        def.character = s.charStyle;
        // Character styles go to m_charStyles and the others to m_styles, both keyed by style
        // number; m_styles is capped at 100000 entries.
        if (s.charStyle)
            m_charStyles.insert(s.para.style, def);
        else if (m_styles.size() < 100000)
            m_styles.insert(s.para.style, def);
        break;
    }
    case Dest::InfoText:
        m_docProps.insert(s.target, takeText().trimmed());
        break;
    case Dest::InfoTime: {
        // A missing month or day counts as 1, so a year alone is enough. With no year nothing is
        // stored, and an invalid time becomes midnight.
        const QDate date(m_timeParts[0], std::max(m_timeParts[1], 1), std::max(m_timeParts[2], 1));
        const QTime time(m_timeParts[3], m_timeParts[4], m_timeParts[5]);
        if (date.isValid() && m_timeParts[0] > 0)
            m_docProps.insert(s.target, QDateTime(date, time.isValid() ? time : QTime(0, 0)));
        break;
    }
    case Dest::LevelText:
        if (!m_lists.empty() && !m_lists.back().levels.empty()) {
            // The first code unit of level text counts the units that follow, and a trailing ';'
            // is dropped. A count of 3 followed by "(", marker, ")" keeps those three units. The
            // count is capped by the characters present.
            QString text = takeText();
            if (text.endsWith(QLatin1Char(';')))
                text.chop(1);
            ListLevelDef &level = m_lists.back().levels.back();
            if (!text.isEmpty()) { // the first character counts the rest
                const int n = std::min<int>(text.at(0).unicode(), int(text.size()) - 1);
                level.text = text.mid(1, n);
                level.hasText = true;
            }
        }
        m_destText.truncate(s.textStart);
        break;
    case Dest::ListOverride:
        // Only overrides with a positive \ls are recorded, mapping ls to listid; clearing
        // m_lastListValid makes listFor look again.
        if (m_overrideLs > 0 && m_overrides.size() < 100000)
            m_overrides.insert(m_overrideLs, m_overrideList);
        m_lastListValid = false;
        break;
    case Dest::ListTable:
        m_listsIndexed = 0; // ids read since
        m_lastListValid = false;
        break;
    case Dest::Pict:
        endPicture(parent);
        break;
    case Dest::Body:
        // Nested groups inherit s.field, so a field ends only when the group that started it
        // closes, that is, when the parent's field differs.
        if (s.field >= 0 && s.field != parent.field)
            endField(s);
        break;
    case Dest::FieldInst:
        if (s.field >= 0 && s.field < int(m_fields.size())) {
            FieldRec &f = m_fields[std::size_t(s.field)];
            // Instruction text can arrive in several pieces, so it is appended and reparsed each
            // time, keeping link and href in step with all of it.
            f.instruction += takeText();
            parseFieldInstruction(f);
        }
        m_destText.truncate(s.textStart);
        break;
    case Dest::Pn:
        // pnWord wrote into the \pn group's own state, so the numbering is copied up to the
        // enclosing group here.
        parent.para.pnKind = s.para.pnKind;
        parent.para.pnLevel = s.para.pnLevel;
        parent.para.pnStart = s.para.pnStart;
        parent.para.pnTextBefore = s.para.pnTextBefore;
        parent.para.pnTextAfter = s.para.pnTextAfter;
        break;
    case Dest::PnText: {
        // Empty text interns to 0, meaning no text.
        const int idx = internString(takeText());
        if (s.target == PnBefore)
            parent.para.pnTextBefore = idx;
        else
            parent.para.pnTextAfter = idx;
        break;
    }
    case Dest::ShapeName:
        m_shapeName = takeText().trimmed();
        break;
    case Dest::ShapeValue: {
        const QString value = takeText().trimmed();
        // Only the fillColor property is used. Its value has red in the low byte, so 255 gives red
        // and 16711680 gives blue.
        if (m_shapeName == QLatin1String("fillColor")) {
            bool ok = false;
            const qint64 bgr = value.toLongLong(&ok);
            if (ok && bgr >= 0)
                m_docProps.insert(DocBackground, QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff),
                                                        int((bgr >> 16) & 0xff)));
        }
        break;
    }
    default:
        break;
    }
    // Any text a destination left in m_destText is dropped; Body is exempt.
    if (m_destText.size() > s.textStart && s.dest != Dest::Body)
        m_destText.truncate(s.textStart);
}

// Destination text is decoded with the code page of the current group's font, switching the
// decoder only when the page changes.
void Parser::destText(const char *p, std::size_t n)
{
    const int cp = codePageFor(top().chr.font);
    if (cp != m_destDecoder.codePage())
        m_destDecoder.setCodePage(cp, m_destText);
    m_destDecoder.decode(p, qsizetype(n), m_destText);
}

// Font names end at ';', so the chunk is split there and each name is finished and its text
// cleared; one chunk can hold several entries. The code page comes from the font being named,
// except that a symbol charset falls back to the ANSI page.
void Parser::fontTableText(State &s, const char *p, std::size_t n)
{
    int cp = m_ansiCodePage;
    auto it = m_fontIndex.constFind(m_currentFont);
    if (it != m_fontIndex.constEnd()) {
        const FontEntry &f = m_fonts[std::size_t(*it)];
        const int byCharset = f.charset >= 0 ? codePageForCharset(f.charset) : 0;
        if (f.codePage > 0)
            cp = f.codePage;
        else if (byCharset > 0 && byCharset != kCodePageSymbol)
            cp = byCharset;
    }
    if (cp != m_destDecoder.codePage())
        m_destDecoder.setCodePage(cp, m_destText);
    while (n > 0) {
        const char *semi = static_cast<const char *>(std::memchr(p, ';', n));
        const std::size_t k = semi ? std::size_t(semi - p) : n;
        m_destDecoder.decode(p, qsizetype(k), m_destText);
        if (!semi)
            return;
        finishFontName(m_currentFont);
        m_destText.truncate(s.textStart);
        p += k + 1;
        n -= k + 1;
    }
}

// Takes the text from the destination's start as the font name. Only the first non-empty name is
// kept, and negative or unknown font numbers discard it. The flush makes sure the last decoded
// character is included.
void Parser::finishFontName(int number)
{
    m_destDecoder.flush(m_destText);
    const QString name = m_destText.mid(top().textStart).trimmed();
    if (number < 0)
        return;
    auto it = m_fontIndex.constFind(number);
    if (it == m_fontIndex.constEnd())
        return;
    FontEntry &f = m_fonts[std::size_t(*it)];
    if (!f.named && !name.isEmpty()) {
        f.name = name;
        f.named = true;
    }
}

// A ';' ends a colour entry: given components make that colour, while a bare ';' adds an invalid
// one that color() treats as unset. At most 65536 entries are stored.
void Parser::colorSeparator()
{
    if (m_colors.size() < 65536)
        m_colors.push_back(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorGiven = false;
}

// Character-set and default-font words apply anywhere and reset codePageFor's memo; all other
// words depend on the current destination.
void Parser::headerWord(const Token &t)
{
    State &s = top();
    const int value = t.hasParam ? t.param : 0;
    switch (t.kw) {
    case Kw::ansi: m_ansiCodePage = 1252; m_cpFont = -2; return;
    case Kw::mac: m_ansiCodePage = 10000; m_cpFont = -2; return;
    case Kw::pc: m_ansiCodePage = 437; m_cpFont = -2; return;
    case Kw::pca: m_ansiCodePage = 850; m_cpFont = -2; return;
    case Kw::ansicpg:
        if (value > 0 && value <= 65535)
            m_ansiCodePage = value;
        m_cpFont = -2;
        return;
    // A negative \deff is clamped to 0.
    case Kw::deff: m_defaultFont = std::max(value, 0); m_cpFont = -2; return;
    default: break;
    }
    switch (s.dest) {
    case Dest::FontTable:
    case Dest::FontEntry:
        if (t.kw == Kw::f) {
            if (m_currentFont >= 0 && s.dest == Dest::FontTable)
                finishFontName(m_currentFont); // the form without a group per font
            m_destText.truncate(s.textStart);
            m_currentFont = std::max(value, 0);
            // A new font number appends an entry, up to 65536 of them. A repeated number reuses
            // its entry, and finishFontName keeps that entry's first name.
            if (!m_fontIndex.contains(m_currentFont) && m_fonts.size() < 65536) {
                m_fonts.push_back(FontEntry{});
                m_fonts.back().number = m_currentFont;
                m_fontIndex.insert(m_currentFont, int(m_fonts.size()) - 1);
            }
            m_cpFont = -2;
        } else if (t.kw == Kw::fcharset || t.kw == Kw::cpg) {
            auto it = m_fontIndex.constFind(m_currentFont);
            if (it != m_fontIndex.constEnd()) {
                FontEntry &f = m_fonts[std::size_t(*it)];
                (t.kw == Kw::fcharset ? f.charset : f.codePage) = std::clamp(value, 0, 65535);
            }
            m_cpFont = -2;
        }
        return;
    case Dest::ColorTable:
        if (t.kw == Kw::red || t.kw == Kw::green || t.kw == Kw::blue) {
            (t.kw == Kw::red ? m_red : t.kw == Kw::green ? m_green : m_blue) = std::clamp(value, 0, 255);
            m_colorGiven = true;
        }
        return;
    case Dest::StyleEntry:
        // \cs, \ds and \ts carry the style number. Other words in the entry become the style's
        // character or paragraph properties, tried as character words first.
        if (t.kw == Kw::cs || t.kw == Kw::ds || t.kw == Kw::ts) {
            s.para.style = std::max(value, 0);
            s.charStyle = t.kw == Kw::cs;
            if (t.kw != Kw::cs)
                s.ownsDest = false; // section and table styles are not kept
            return;
        }
        if (charWord(t, s.chr))
            return;
        paraWord(t, s.para);
        return;
    case Dest::InfoTime:
        switch (t.kw) {
        // Each part is clamped to its range, and endDestination still checks that the date is
        // valid.
        case Kw::yr: m_timeParts[0] = std::clamp(value, 0, 9999); return;
        case Kw::mo: m_timeParts[1] = std::clamp(value, 0, 12); return;
        case Kw::dy: m_timeParts[2] = std::clamp(value, 0, 31); return;
        case Kw::hr: m_timeParts[3] = std::clamp(value, 0, 23); return;
        case Kw::min: m_timeParts[4] = std::clamp(value, 0, 59); return;
        case Kw::sec: m_timeParts[5] = std::clamp(value, 0, 59); return;
        default: return;
        }
    case Dest::List:
        // \listid applies to the most recently stored list.
        if (t.kw == Kw::listid && !m_lists.empty())
            m_lists.back().id = value;
        return;
    case Dest::ListLevel:
        if (!m_lists.empty() && !m_lists.back().levels.empty()) {
            ListLevelDef &level = m_lists.back().levels.back();
            // \levelnfc and \levelnfcn both set the number-format code.
            if (t.kw == Kw::levelnfc || t.kw == Kw::levelnfcn)
                level.nfc = std::clamp(value, 0, 255);
            else if (t.kw == Kw::levelstartat)
                level.start = std::clamp(value, 0, 32767);
        }
        return;
    case Dest::ListOverride:
        // listid and ls are collected here and stored by endDestination when the override closes.
        if (t.kw == Kw::listid)
            m_overrideList = value;
        else if (t.kw == Kw::ls)
            m_overrideLs = value;
        return;
    case Dest::InfoText:
    case Dest::FontAlt:
    case Dest::PnText:
    case Dest::FieldInst:
    case Dest::LevelText:
        switch (t.kw) { // quotes and dashes inside names and field codes
        case Kw::lquote: sinkChar(0x2018); return;
        case Kw::rquote: sinkChar(0x2019); return;
        case Kw::ldblquote: sinkChar(0x201C); return;
        case Kw::rdblquote: sinkChar(0x201D); return;
        case Kw::emdash: sinkChar(0x2014); return;
        case Kw::endash: sinkChar(0x2013); return;
        case Kw::bullet: sinkChar(0x2022); return;
        case Kw::tab: sinkChar(u'\t'); return;
        // Outside level text, \f selects the font whose code page destText uses for this group's
        // text.
        case Kw::f: if (s.dest != Dest::LevelText) s.chr.font = std::max(value, 0); return;
        default: return;
        }
    default:
        return;
    }
}

// Legacy numbering words inside \pn adjust the group's ParaProps. \pnlvl N is stored 0-based and
// clamped, so 1..9 becomes 0..8, and a \pnlvl with no parameter gives level 0.
void Parser::pnWord(const Token &t)
{
    ParaProps &p = top().para;
    switch (t.kw) {
    case Kw::pnlvlblt: p.pnKind = std::uint8_t(ListKind::Bullet); p.pnLevel = 0; return;
    // \pnlvlbody turns a bullet into decimal numbering at level 0 and leaves other kinds as they
    // are.
    case Kw::pnlvlbody: if (p.pnKind == std::uint8_t(ListKind::Bullet)) p.pnKind = std::uint8_t(ListKind::Decimal); p.pnLevel = 0; return;
    case Kw::pnlvl: p.pnLevel = std::uint8_t(std::clamp(t.hasParam ? t.param : 1, 1, 9) - 1); return;
    case Kw::pnlvlcont: p.pnKind = 0; return; // a paragraph going on after a numbered one
    // The ordinal and cardinal forms are numbered as plain decimal.
    case Kw::pndec: case Kw::pnord: case Kw::pncard: case Kw::pnordt: case Kw::pncardt:
        p.pnKind = std::uint8_t(ListKind::Decimal);
        return;
    case Kw::pnlcltr: p.pnKind = std::uint8_t(ListKind::LowerAlpha); return;
    case Kw::pnucltr: p.pnKind = std::uint8_t(ListKind::UpperAlpha); return;
    case Kw::pnlcrm: p.pnKind = std::uint8_t(ListKind::LowerRoman); return;
    case Kw::pnucrm: p.pnKind = std::uint8_t(ListKind::UpperRoman); return;
    case Kw::pnstart: p.pnStart = std::clamp(t.hasParam ? t.param : 1, 0, 32767); return;
    case Kw::ls: case Kw::ilvl: paraWord(t, p); return;
    default: return;
    }
}

// Numeric parameters are clamped to 0..1000000, and the scale factors are at least 1. The
// picture-format word's own name and raw parameter are kept for makePicture.
void Parser::pictWord(const Token &t)
{
    PictRec &p = m_pict;
    const int value = t.hasParam ? std::clamp(t.param, 0, 1000000) : 0;
    switch (t.kw) {
    case Kw::pngblip: case Kw::jpegblip: case Kw::emfblip: case Kw::macpict:
    case Kw::wmetafile: case Kw::dibitmap: case Kw::wbitmap: case Kw::pmmetafile:
        p.kind = QString::fromLatin1(t.name.data(), qsizetype(t.name.size()));
        p.hasKindParam = t.hasParam;
        p.kindParam = t.hasParam ? t.param : 0;
        return;
    case Kw::picw: p.picw = value; return;
    case Kw::pich: p.pich = value; return;
    case Kw::picwgoal: p.goalw = value; return;
    case Kw::pichgoal: p.goalh = value; return;
    case Kw::picscalex: p.scalex = std::max(value, 1); p.hasScale = true; return;
    case Kw::picscaley: p.scaley = std::max(value, 1); p.hasScale = true; return;
    default: return;
    }
}

void Parser::endPicture(State &parent)
{
    if (parent.dest != Dest::Body)
        return;
    if (m_builder.textOnly()) { // the same character, without decoding the picture
        if (!m_pict.data.isEmpty()) {
            m_bodyDecoder.flush(m_para.text);
            m_para.runs.push_back(Run{charFormatIndex(parent.chr), int(m_para.text.size())});
            m_para.text.append(QChar(QChar::ObjectReplacementCharacter));
            m_runFormat = -1;
        }
        m_pict = PictRec();
        return;
    }
    Picture pic = makePicture(m_pict);
    m_pict = PictRec();
    // A picture that does not decode adds nothing.
    if (pic.image.isNull())
        return;
    QTextDocument *doc = m_builder.document();
    QString name;
    // m_imageCounter is incremented until the name has no resource in the document yet.
    do {
        name = QStringLiteral("rtfimage://%1").arg(++m_imageCounter);
    } while (!doc->resource(QTextDocument::ImageResource, QUrl(name)).isNull());
    doc->addResource(QTextDocument::ImageResource, QUrl(name), pic.image);
    pic.format.setName(name);

    // The merged format is registered directly rather than through the cache, because it names
    // this one image.
    QTextCharFormat f = m_builder.charFormat(charFormatIndex(parent.chr));
    f.merge(pic.format);
    const int index = m_builder.addCharFormat(f);
    m_bodyDecoder.flush(m_para.text);
    m_para.runs.push_back(Run{index, int(m_para.text.size())});
    m_para.text.append(QChar(QChar::ObjectReplacementCharacter));
    m_runFormat = -1;
}

void Parser::endField(const State &s)
{
    // A SYMBOL field without a result shows its character, as Word computes it.
    FieldRec &f = m_fields[std::size_t(s.field)];
    // Only a field that closes in body text without a result gets a symbol; setting hasResult at
    // the end keeps it from being inserted twice.
    if (f.hasResult || top().dest != Dest::Body)
        return;
    const QStringList parts = f.instruction.simplified().split(QLatin1Char(' '));
    if (parts.size() < 2 || parts.at(0).compare(QLatin1String("SYMBOL"), Qt::CaseInsensitive) != 0)
        return;
    bool ok = false;
    // Base 0 accepts decimal or 0x-prefixed hex, so 0xB7 and 183 give the same code. Codes below
    // 0x20 or above 0xFFFF are ignored.
    const int code = parts.at(1).toInt(&ok, 0);
    if (!ok || code < 0x20 || code > 0xFFFF)
        return;
    CharProps c = s.chr;
    c.field = s.field + 1;
    QString family;
    // \s N sets the size in points (stored as half-points, clamped to 2..3276), and \f gives the
    // font family with its quotes removed. A family makes a format separate from the cached one.
    for (qsizetype i = 2; i + 1 < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String("\\s"))
            c.size = std::clamp(parts.at(i + 1).toInt() * 2, 2, 3276);
        if (parts.at(i) == QLatin1String("\\f")) {
            family = parts.at(i + 1);
            family.remove(QLatin1Char('"'));
        }
    }
    int index = charFormatIndex(c);
    if (!family.isEmpty()) {
        QTextCharFormat fmt = m_builder.charFormat(index);
        fmt.setFontFamilies({family});
        index = m_builder.addCharFormat(fmt);
    }
    m_bodyDecoder.flush(m_para.text);
    m_para.runs.push_back(Run{index, int(m_para.text.size())});
    m_para.text.append(QChar(char16_t(code)));
    m_runFormat = -1;
    f.hasResult = true;
}

// Recognises HYPERLINK instructions case-insensitively; any other instruction leaves link false
// and href empty.
void Parser::parseFieldInstruction(FieldRec &f) const
{
    const QString instr = f.instruction.trimmed();
    f.link = false;
    f.href.clear();
    if (!instr.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return;
    // Arguments: quoted or bare words; \l names a place in the target.
    QStringList args;
    // Drops the nine characters of HYPERLINK.
    const QString rest = instr.mid(9);
    qsizetype i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest.at(i).isSpace())
            ++i;
        if (i >= rest.size())
            break;
        QString arg;
        // Inside quotes a doubled backslash becomes one. The closing quote is stepped over, and a
        // missing one ends the argument at the end of the text.
        if (rest.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < rest.size() && rest.at(i) != QLatin1Char('"')) {
                if (rest.at(i) == QLatin1Char('\\') && i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\\'))
                    ++i;
                arg += rest.at(i++);
            }
            ++i;
        } else {
            while (i < rest.size() && !rest.at(i).isSpace())
                arg += rest.at(i++);
        }
        args.append(arg);
    }
    QString url, place;
    for (qsizetype k = 0; k < args.size(); ++k) {
        const QString &a = args.at(k);
        // Two-character switches: \l takes the next argument as the place, \o and \t consume
        // theirs, and others stand alone. The first remaining argument is the URL, so "doc.htm" \l
        // "part2" gives doc.htm#part2, and \l "top" alone gives #top.
        if (a.startsWith(QLatin1Char('\\')) && a.size() == 2) {
            if (a.at(1) == QLatin1Char('l') && k + 1 < args.size())
                place = args.at(++k);
            else if ((a.at(1) == QLatin1Char('o') || a.at(1) == QLatin1Char('t')) && k + 1 < args.size())
                ++k; // tooltip or frame: not part of the address
            continue;
        }
        if (url.isEmpty())
            url = a;
    }
    f.href = place.isEmpty() ? url : url + QLatin1Char('#') + place;
    f.link = !f.href.isEmpty();
}

} // namespace rtf::detail
