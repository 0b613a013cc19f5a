/*
 * Presents a QTextEdit through a property-style rich text interface: selection, text, RTF, fonts
 * and line queries all use the control's own positions, where each paragraph break counts as the
 * two characters CR LF. fromQt and toQt convert between those positions and Qt's, which count a
 * break once, and every public position getter and setter goes through them. Character-format
 * getters read a lazily built CharSummary, which every content, caret, selection or typing-format
 * change drops. Whole-content replacement (setText, setTextRTF, LoadFile) goes through
 * loadDocument, which clears undo and re-attaches the decorations and the LineIndex behind the
 * line queries.
 */
#include "platform/RichTextBox.h"

#include "platform/LineIndex.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>

#include <cerrno>
#include <unordered_set>
#include <cstring>

#include "platform/RichTextBoxSummary.h"
#include "platform/TextDecorations.h"

// One summary of the character formats under the caret or selection. charSummary builds it lazily
// and invalidateSummaries drops it; computed is a mask of the Char* flags whose fields have
// already been gathered.
struct RichTextBox::CharSummary {
    unsigned computed = 0; // the fields read so far
    Same<QString> font;
    Same<double> size;
    Same<QRgb> color;
    Same<bool> bold, italic, underline, strike;
    Same<int> offset;
    Same<QRgb> highlight; // 0 alpha = none
};


RichTextBox::RichTextBox(QWidget *parent)
    : QTextEdit(parent)
    , m_lines(std::make_unique<LineIndex>(document()))
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // Sets the rtf code's twips-per-pixel factor from the primary screen's logical DPI: at 96 dpi
    // that is 1440 / 96 = 15. With no screen, or a DPI of zero, the factor is left as it was.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const double dpi = s->logicalDotsPerInchX();
        if (dpi > 0)
            rtf::setTwipsPerPixel(1440.0 / dpi);
    }
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        // Summaries and the line index are brought up to date before Change is emitted, so
        // listeners reading the control see the new content.
        invalidateSummaries();
        m_lines->contentsChanged(position, removed, added);
        // A format-only change also marks the document: a user who bolded a word expects the save question.
        if (removed || added)
            m_dataChanged = true;
        emit Change();
    });
    // A summary describes the formats at the caret or selection, so any move, or any change of the
    // typing format, drops it.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { invalidateSummaries(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { invalidateSummaries(); });
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this] { invalidateSummaries(); });
    // One notification per change of caret or selection, whichever end moved.
    auto selectionMoved = [this] {
        const QTextCursor c = textCursor();
        // Anchor and position are compared together, because a selection collapsing onto the caret
        // changes only the anchor and must still be reported.
        const std::pair<int, int> now{c.anchor(), c.position()};
        if (now == m_lastSelection) return;
        m_lastSelection = now;
        emit SelChange();
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, selectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, selectionMoved);
    // Sets the wrap mode from the starting right margin; setRightMargin applies it again on each
    // change.
    applyWrap();
}

RichTextBox::~RichTextBox()
{
    // The looks leave before this control's handlers do: removing them touches the document.
    disconnect(document(), nullptr, this, nullptr);
    delete m_looks;
}

// An empty list removes the layer. The control's extra selections are then rebuilt from all layers
// in the container's order, so changing one layer never drops another.
void RichTextBox::setOverlay(int layer, const QList<QTextEdit::ExtraSelection> &looks)
{
    if (looks.isEmpty())
        m_overlays.remove(layer);
    else
        m_overlays.insert(layer, looks);
    QList<QTextEdit::ExtraSelection> all;
    for (const auto &list : std::as_const(m_overlays)) all += list;
    setExtraSelections(all);
}

TextDecorations *RichTextBox::textLooks()
{
    // Made on first use as this control's child and attached to the document. Until then
    // loadDocument has no looks to detach and re-attach.
    if (!m_looks) {
        m_looks = new TextDecorations(this);
        m_looks->attach(document());
    }
    return m_looks;
}

void RichTextBox::setAutoUrlDetect(bool on)
{
    m_autoUrlDetect = on;
    // Turning detection off before it was ever on creates no provider.
    if (!on && m_linkLook < 0) return;
    if (m_linkLook < 0) {
        // The first call that turns detection on registers the provider and keeps its id in
        // m_linkLook. Later calls only switch that provider on or off.
        m_linkLook = textLooks()->addProvider([this](QStringView text, int from, int to,
                                                       QList<QTextLayout::FormatRange> &out) {
            const QList<TextRun> runs = linkRunsIn(text, from, to);
            if (runs.isEmpty()) return;
            QTextCharFormat look;
            look.setForeground(palette().color(QPalette::Link));
            look.setFontUnderline(true);
            look.setProperty(kLinkLookProperty, true);
            for (const TextRun &r : runs) out.append({r.start, r.length, look});
        });
        return;
    }
    m_looks->setProviderEnabled(m_linkLook, on);
}

double RichTextBox::twipsPerPixel() { return rtf::twipsPerPixel(); }

// ---------------------------------------------------------------- positions

int RichTextBox::fromQt(int qtPos) const
{
    // Every block before the one holding qtPos ends in one separator that counts twice.
    const QTextBlock b = document()->findBlock(qtPos);
    // Example: in "ab", break, "cd", Qt position 4 (the d) lies in block 1, so the control
    // position is 5, counting a b CR LF c. A position past the last block adds blockCount - 1.
    return qtPos + (b.isValid() ? b.blockNumber() : document()->blockCount() - 1);
}

int RichTextBox::toQt(int pos) const
{
    // Negative positions and 0 both map to the document's start.
    if (pos <= 0) return 0;
    const QTextDocument *doc = document();
    // Binary search the last block whose interface start is <= pos.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        // Rounds up so that lo = mid always moves forward; rounding down would loop forever when
        // hi = lo + 1.
        const int mid = (lo + hi + 1) / 2;
        const QTextBlock b = doc->findBlockByNumber(mid);
        if (b.position() + mid <= pos) lo = mid; else hi = mid - 1;
    }
    const QTextBlock b = doc->findBlockByNumber(lo);
    // Example: in "ab", break, "cd", block 1 starts at control position 3 + 1 = 4. Control 5 gives
    // within 1, so Qt position 4. Control 3, between CR and LF, falls in block 0 with within 3,
    // which is clamped to that block's text length 2.
    const int within = pos - (b.position() + lo);
    const int textLen = b.length() - 1;
    // A position between CR and LF, or past the end, sits at the paragraph's end.
    return b.position() + std::min(within, textLen);
}

int RichTextBox::SelStart() const
{
    return fromQt(textCursor().selectionStart());
}

void RichTextBox::setSelStart(int pos)
{
    QTextCursor c = textCursor();
    // Collapses any selection to a caret at pos; out-of-range values are clamped to 0..textLength.
    c.setPosition(toQt(std::clamp(pos, 0, textLength())));
    setTextCursor(c);
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    // Measured in control positions, so a selected paragraph break counts as 2.
    return fromQt(c.selectionEnd()) - fromQt(c.selectionStart());
}

void RichTextBox::setSelLength(int len)
{
    setSelection(SelStart(), len);
}

void RichTextBox::setSelection(int start, int length)
{
    const int total = textLength();
    start = std::clamp(start, 0, total);
    // A negative length is taken as 0, and the end is clamped to the text. Example: with 10
    // characters, start 8 and length 5 select 8 to 10.
    const int end = std::clamp(start + std::max(length, 0), start, total);
    QTextCursor c = textCursor();
    c.setPosition(toQt(start));
    c.setPosition(toQt(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

namespace {
// Turns Qt's separators into the control's: paragraph breaks and cell/frame
// boundaries become CR LF, a line break inside a paragraph a vertical tab.
QString toControlText(const QString &qt)
{
    QString out;
    // Each separator grows to two characters; the reserve leaves room for about one in every
    // sixteen characters.
    out.reserve(qt.size() + qt.size() / 16);
    for (QChar ch : qt) {
        switch (ch.unicode()) {
        case QChar::ParagraphSeparator:
        case 0xfdd0: // QTextBeginningOfFrame
        case 0xfdd1: // QTextEndOfFrame
            out += QLatin1String("\r\n");
            break;
        case QChar::LineSeparator:
            out += QChar(0x0b);
            break;
        default:
            out += ch;
        }
    }
    return out;
}
// The way back: CR LF (or a lone CR) starts a paragraph, a vertical tab breaks a line.
QString fromControlText(const QString &text)
{
    QString t = text;
    // CR LF has to go before the lone CR; done the other way round, each CR LF would become two
    // paragraphs.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    t.replace(QChar(0x0b), QChar::LineSeparator);
    return t;
}
} // namespace

QString RichTextBox::SelText() const
{
    return toControlText(textCursor().selectedText());
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor c = textCursor();
    // Replaces the selection, or inserts at the caret, and leaves the caret after the new text.
    c.insertText(fromControlText(text));
    setTextCursor(c);
}

QByteArray RichTextBox::SelRTF() const
{
    const QTextCursor c = textCursor();
    return rtf::writeRange(document(), c.selectionStart(), c.selectionEnd());
}

void RichTextBox::setSelRTF(const QByteArray &data)
{
    QTextCursor c = textCursor();
    // One edit block, so a single undo takes the whole insertion back. Data that is not RTF is
    // inserted as UTF-8 plain text.
    c.beginEditBlock();
    if (rtf::looksLikeRtf(data))
        rtf::insertAt(data, c);
    else
        c.insertText(QString::fromUtf8(data));
    c.endEditBlock();
    setTextCursor(c);
}

// ---------------------------------------------------------------- character format

void RichTextBox::invalidateSummaries()
{
    m_char.reset();
    m_block.reset();
}

const RichTextBox::CharSummary &RichTextBox::charSummary(unsigned fields) const
{
    if (!m_char) m_char = std::make_unique<CharSummary>();
    CharSummary &s = *m_char;
    // Only what is asked is read, with the format bar's five together: over a long
    // selection the walk stops once those differ, not when every property does.
    const unsigned usual = CharFont | CharSize | CharBold | CharItalic | CharUnderline;
    // Example: asking CharColor first reads color plus the five usual fields in one walk. A later
    // CharBold finds its bit in computed, so want is 0 and the cached summary is returned at once.
    const unsigned want = (fields | usual) & ~s.computed;
    if (!want) return s;
    // A property a format does not set falls back to the document's default font.
    const QFont base = document()->defaultFont();
    auto add = [&](const QTextCharFormat &f) {
        if (want & CharFont) {
            const QStringList fam = f.fontFamilies().toStringList();
            s.font.add(fam.isEmpty() ? base.family() : fam.first());
        }
        if (want & CharSize) s.size.add(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF());
        if (want & CharColor)
            s.color.add(f.foreground().style() == Qt::NoBrush ? qRgb(0, 0, 0) : f.foreground().color().rgb());
        if (want & CharBold)
            s.bold.add((f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : base.weight()) > QFont::Medium);
        if (want & CharItalic) s.italic.add(f.fontItalic());
        if (want & CharUnderline) s.underline.add(f.fontUnderline());
        if (want & CharStrike) s.strike.add(f.fontStrikeOut());
        if (want & CharOffset) s.offset.add(f.intProperty(rtf::CharOffsetTwips));
        if (want & CharHighlight)
            s.highlight.add(f.background().style() == Qt::NoBrush ? 0u : f.background().color().rgba());
    };
    auto allMixed = [&] {
        return (!(want & CharFont) || s.font.mixed) && (!(want & CharSize) || s.size.mixed)
               && (!(want & CharColor) || s.color.mixed) && (!(want & CharBold) || s.bold.mixed)
               && (!(want & CharItalic) || s.italic.mixed) && (!(want & CharUnderline) || s.underline.mixed)
               && (!(want & CharStrike) || s.strike.mixed) && (!(want & CharOffset) || s.offset.mixed)
               && (!(want & CharHighlight) || s.highlight.mixed);
    };
    // Marked before the walk: a field counts as done either when the walk ends or when the walk
    // stops because every wanted field is already mixed.
    s.computed |= want;
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        // With no selection the typing format is the only one looked at.
        add(currentCharFormat());
        return s;
    }
    const int from = c.selectionStart(), to = c.selectionEnd();
    // A long selection repeats a few formats many times: each is looked at once.
    std::unordered_set<int> looked;
    bool any = false;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Fragments lying wholly outside the selection are skipped; those crossing an edge
            // still count.
            if (frag.position() + frag.length() <= from || frag.position() >= to) continue;
            any = true;
            if (looked.insert(frag.charFormatIndex()).second) add(frag.charFormat());
        }
        // Checked once per block, not per fragment, so one block is always read through.
        if (allMixed()) break;
    }
    // Example: selecting only the break in "ab", break, "cd" (Qt 2 to 3) touches no fragment,
    // since "ab" ends at 2 and "cd" starts at 3; the cursor's format then answers.
    if (!any) add(c.charFormat());
    return s;
}

void RichTextBox::mergeChar(const QTextCharFormat &f)
{
    mergeCurrentCharFormat(f);
    // Dropped at once, so a getter called straight after a setter reads the merged format.
    invalidateSummaries();
}

std::optional<QString> RichTextBox::SelFontName() const { return charSummary(CharFont).font.value; }
void RichTextBox::setSelFontName(const QString &name)
{
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeChar(f);
}

std::optional<double> RichTextBox::SelFontSize() const { return charSummary(CharSize).size.value; }
void RichTextBox::setSelFontSize(double points)
{
    // A size of zero or below is ignored and the format stays as it was.
    if (points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeChar(f);
}

std::optional<QColor> RichTextBox::SelColor() const
{
    const auto v = charSummary(CharColor).color.value;
    return v ? std::optional<QColor>(QColor::fromRgb(*v)) : std::nullopt;
}
void RichTextBox::setSelColor(const QColor &c)
{
    QTextCharFormat f;
    f.setForeground(c);
    mergeChar(f);
}

std::optional<bool> RichTextBox::SelBold() const { return charSummary(CharBold).bold.value; }
void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeChar(f);
}

std::optional<bool> RichTextBox::SelItalic() const { return charSummary(CharItalic).italic.value; }
void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeChar(f);
}

std::optional<bool> RichTextBox::SelUnderline() const { return charSummary(CharUnderline).underline.value; }
void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeChar(f);
}

std::optional<bool> RichTextBox::SelStrikeThru() const { return charSummary(CharStrike).strike.value; }
void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeChar(f);
}

std::optional<int> RichTextBox::SelCharOffset() const { return charSummary(CharOffset).offset.value; }
void RichTextBox::setSelCharOffset(int twips)
{
    QTextCharFormat f;
    // The exact twips are kept as their own property, which SelCharOffset reads back and the RTF
    // code can use.
    f.setProperty(rtf::CharOffsetTwips, twips);
    // Qt shifts the baseline by a percentage of the font height.
    const double pt = SelFontSize().value_or(document()->defaultFont().pointSizeF());
    // Example: 60 twips on 12 pt text gives 60 / 240 * 100 = 25 percent. When sizes are mixed, the
    // document's default size is used.
    f.setBaselineOffset(pt > 0 ? twips / (pt * 20.0) * 100.0 : 0.0);
    mergeChar(f);
}

std::optional<QColor> RichTextBox::SelHighlight() const
{
    const auto v = charSummary(CharHighlight).highlight.value;
    if (!v) return std::nullopt;
    // Empty when the selection's highlights differ; an invalid QColor when there is none.
    return *v == 0u ? QColor() : QColor::fromRgba(*v);
}
void RichTextBox::setSelHighlight(const QColor &c)
{
    QTextCursor cur = textCursor();
    if (!c.isValid()) {
        QTextCharFormat clear;
        clear.clearBackground();
        if (cur.hasSelection()) {
            // Merging cannot remove a property: rewrite each fragment's format without it.
            cur.beginEditBlock();
            const int from = cur.selectionStart(), to = cur.selectionEnd();
            // The edits are gathered first and applied afterwards, because changing formats during
            // the walk would split the fragments being iterated. Each part keeps every other
            // property it had.
            QList<std::pair<QTextCursor, QTextCharFormat>> edits;
            for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fr = it.fragment();
                    const int s = std::max(from, fr.position()), e = std::min(to, fr.position() + fr.length());
                    if (s >= e) continue;
                    QTextCursor part(document());
                    part.setPosition(s);
                    part.setPosition(e, QTextCursor::KeepAnchor);
                    QTextCharFormat f = fr.charFormat();
                    f.clearBackground();
                    f.clearProperty(rtf::CharHighlightIndex);
                    edits.append({part, f});
                }
            for (auto &[part, f] : edits) part.setCharFormat(f);
            cur.endEditBlock();
        } else {
            QTextCharFormat f = currentCharFormat();
            f.clearBackground();
            setCurrentCharFormat(f);
        }
        invalidateSummaries();
        return;
    }
    QTextCharFormat f;
    f.setBackground(c);
    f.setProperty(rtf::CharHighlightIndex, true);
    mergeChar(f);
}

// ---------------------------------------------------------------- whole control

QString RichTextBox::Text() const
{
    QString out;
    const QTextDocument *doc = document();
    // Example: "ab", break, "cd" gives "ab\r\ncd", 6 characters; there is no separator after the
    // last block.
    out.reserve(doc->characterCount() + doc->blockCount());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin()) out += QLatin1String("\r\n");
        QString t = b.text();
        t.replace(QChar::LineSeparator, QChar(0x0b));
        out += t;
    }
    return out;
}

void RichTextBox::setText(const QString &text)
{
    const QString t = fromControlText(text);
    // The new text takes the typing format that was in force before the load.
    const QTextCharFormat typing = currentCharFormat();
    loadDocument([&] {
        QTextCursor c(document());
        c.insertText(t, typing);
    });
}

void RichTextBox::loadDocument(const std::function<void()> &fill)
{
    QTextDocument *doc = document();
    // A whole new content is decorated once, after it is in, not insertion by insertion.
    if (m_looks) m_looks->detach();
    // Turning undo off clears Qt's undo stack, so a load cannot be undone.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // The caret is set aside while the content goes in: carried along to the end,
    // it would have the whole document laid out at once to be repainted, where Qt
    // otherwise lays out the first page now and the rest in the background.
    {
        const QSignalBlocker quiet(this); // no caret to report meanwhile
        setTextCursor(QTextCursor());
    }
    fill();
    // The line table is rebuilt from scratch, since contentsChange tracking does not cover the
    // clear and the fill.
    m_lines->reset();
    if (m_looks) m_looks->attach(doc);
    doc->setUndoRedoEnabled(true);
    // The caret at the start, reported once the new content's line table and looks are ready.
    m_lastSelection = {-1, -1};
    setTextCursor(QTextCursor(doc));
    invalidateSummaries();
    m_dataChanged = true; // the content changed; callers clear the flag when the load is theirs
    emit Change();
}

QByteArray RichTextBox::TextRTF() const
{
    return rtf::writeDocument(document());
}

bool RichTextBox::setTextRTF(const QByteArray &data)
{
    // Data that is not RTF is refused before anything changes. A failed read still replaces the
    // content, because loadDocument clears first.
    if (!rtf::looksLikeRtf(data)) return false;
    bool ok = true;
    loadDocument([&] { ok = rtf::readDocument(data, document()).ok; });
    return ok;
}

QColor RichTextBox::BackColor() const
{
    return palette().color(QPalette::Base);
}

void RichTextBox::setBackColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void RichTextBox::setRightMargin(int twips)
{
    // Negative margins become 0, which wraps at the widget's width.
    m_rightMargin = std::max(0, twips);
    applyWrap();
}

void RichTextBox::applyWrap()
{
    // Changing the wrap changes how many lines each block has, so the line table starts over.
    m_lines->reset();
    if (m_rightMargin == 0) {
        setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        // Qt counts the document's margins inside the fixed width; the lines
        // themselves are to be RightMargin long.
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        const double margins = 2 * document()->documentMargin();
        // Example: 7200 twips at 15 twips per pixel is 480 px; with a 4 px document margin the
        // width is 488. The width is never below 1.
        setLineWrapColumnOrWidth(std::max(1, qRound(rtf::twipsToPx(m_rightMargin) + margins)));
    }
}

FileResult RichTextBox::LoadFile(const QString &path, FileType type)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // errno is read right after the failed open, before anything else can change it; EIO
        // stands in when it is 0.
        const int err = errno;
        return FileResult::failure(err ? err : EIO, f.errorString());
    }
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return FileResult::failure(EIO, f.errorString());
    // rtfText data is decoded as plain text and goes through setText.
    if (type == rtfText) {
        setText(fileio::decodePlainText(data).text);
        return {};
    }
    rtf::ReadResult r;
    if (!rtf::looksLikeRtf(data))
        return FileResult::failure(EINVAL, QStringLiteral("The file is not a rich-text document."));
    loadDocument([&] { r = rtf::readDocument(data, document()); });
    if (!r.ok) return FileResult::failure(EINVAL, r.error);
    return {};
}

fileio::SaveResult RichTextBox::SaveFile(const QString &path, FileType type, fileio::LineBreak lineBreak) const
{
    const QByteArray data = type == rtfText ? fileio::encodePlainText(document()->toRawText(), lineBreak) : TextRTF();
    return fileio::atomicWrite(path, data);
}

// ---------------------------------------------------------------- line messages

int RichTextBox::textLength() const
{
    const QTextDocument *doc = document();
    // Qt's characterCount includes one trailing separator; each of the other blockCount - 1
    // separators counts twice. Example: "ab", break, "cd" gives 6 - 1 + 1 = 6.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int RichTextBox::lineCount() const
{
    return m_lines->total();
}

int RichTextBox::lineFromChar(int index) const
{
    // A negative index asks for the caret's line; an index past the end is clamped to the text
    // length.
    const int qt = index < 0 ? textCursor().position() : toQt(std::min(index, textLength()));
    const QTextBlock b = document()->findBlock(qt);
    if (!b.isValid()) return 0;
    m_lines->linesOf(b); // lays the block out if it is not yet
    const int before = m_lines->linesBefore(b.blockNumber());
    const QTextLayout *layout = b.layout();
    int local = 0;
    if (layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(qt - b.position());
        // A position the layout reports no line for is taken as being on the block's last line.
        local = line.isValid() ? line.lineNumber() : layout->lineCount() - 1;
    }
    return before + local;
}

int RichTextBox::lineIndex(int line) const
{
    QTextBlock b = document()->findBlock(textCursor().position());
    int local = -1;
    if (line < 0) {
        // A negative line means the caret's line.
        line = lineFromChar(-1);
    }
    // The caret's own block answers the usual question without counting the rest.
    if (b.isValid()) {
        const int before = m_lines->linesBefore(b.blockNumber());
        if (line >= before && line < before + m_lines->linesOf(b)) local = line - before;
    }
    if (local < 0) {
        int number = 0;
        // A line beyond the table gives -1.
        if (!m_lines->findLine(line, &number, &local)) return -1;
        b = document()->findBlockByNumber(number);
        if (!b.isValid()) return -1;
    }
    int start = 0;
    // If the block's layout lacks that line, the block's own start is used.
    if (const QTextLayout *layout = b.layout(); layout && local < layout->lineCount())
        start = layout->lineAt(local).textStart();
    return fromQt(b.position() + start);
}

int RichTextBox::charFromPos(const QPoint &pixels) const
{
    return fromQt(cursorForPosition(pixels).position());
}

bool RichTextBox::canUndo() const { return document()->isUndoAvailable(); }
void RichTextBox::undoEdit() { undo(); }
void RichTextBox::cutSel() { cut(); }
void RichTextBox::copySel() { copy(); }
void RichTextBox::pasteClip() { paste(); }
void RichTextBox::clearSel() { textCursor().removeSelectedText(); }
void RichTextBox::selectAllText() { selectAll(); }
