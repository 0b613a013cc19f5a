/*
 * Case rules for the Change Case submenu, and the Clear Formatting command. ChangeCase passes the
 * selection to a rule as one character per document position. When the result keeps that length,
 * it writes back only the runs that changed, each in the format of the fragment it sits in, so
 * formats and pictures stay. A rule that changes the length falls back to replacing the selection
 * with plain text. ClearFormattingCommand asks first, then ClearFormatting rewrites the selection
 * through the scratch control txtInsert.
 */
#include "editing/CaseChange.h"

#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <new>
#include <vector>

namespace caserules {

namespace {

bool isAsciiLower(QChar c) { return c >= u'a' && c <= u'z'; }
bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

// A zero code point also counts as a separator, so a letter after a NUL starts a new word.
bool isWordSeparator(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0;
}

// Calls f for every code point (a lone surrogate counts as one) and writes back
// what it returns.
template <typename F>
QString mapCodePoints(const QString &text, F f)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        const char32_t mapped = f(cp);
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
    }
    return out;
}

} // namespace

QString lowerCase(const QString &text)
{
    // One code point for one: the simple mapping keeps every character where it was.
    return mapCodePoints(text, [](char32_t c) { return QChar::toLower(c); });
}

QString upperCase(const QString &text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString sentenceCase(const QString &text)
{
    // Lowering first means only the letters raised below end up upper case: "hello. WORLD" becomes
    // "hello. world", then "Hello. World"; the blank after "." does not clear the flag.
    QString s = lowerCase(text);
    bool newSentence = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (i == 0) {
            // Only a-z is raised, so an accented or non-Latin first letter stays lower case.
            if (isAsciiLower(c))
                s[i] = c.toUpper();
        } else if (newSentence && isAsciiLower(c)) {
            s[i] = c.toUpper();
            newSentence = false;
        }
        if (c == u'.')
            newSentence = true;
        // A "." at position 0 would otherwise set the flag; clearing it here keeps ".abc" as
        // ".abc".
        if (i == 0)
            newSentence = false;
    }
    return s;
}

QString properCase(const QString &text)
{
    // The lambda keeps wordStart between calls, so mapCodePoints must call it in text order. Any
    // non-separator clears it, letter or not: "(hello" stays as it is and "3RD" becomes "3rd".
    bool wordStart = true;
    return mapCodePoints(text, [&](char32_t c) -> char32_t {
        if (isWordSeparator(c)) {
            wordStart = true;
            return c;
        }
        const bool first = wordStart;
        wordStart = false;
        if (!QChar::isLetter(c))
            return c;
        return first ? QChar::toUpper(c) : QChar::toLower(c);
    });
}

QString toggleCase(const QString &text)
{
    QString s = text;
    // Works on UTF-16 units in place, so the length never changes; a-z and A-Z lie 32 apart, e.g.
    // 'q' (113) becomes 'Q' (81).
    for (QChar &c : s) {
        if (isAsciiLower(c))
            c = QChar(c.unicode() - (u'a' - u'A'));
        else if (isAsciiUpper(c))
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return s;
}

QString applyCaseRule(int index, const QString &text)
{
    switch (index) {
    case SentenceCase: return sentenceCase(text);
    case LowerCase: return lowerCase(text);
    case UpperCase: return upperCase(text);
    case ProperCase: return properCase(text);
    case ToggleCase: return toggleCase(text);
    default: return text;
    }
}

QString caseMenuCaption(int index)
{
    static const char *const captions[] = {"Sentence case", "lower case", "UPPER CASE",
                                           "Capitalize Each Word", "tOGGLE cASE"};
    return index >= 0 && index < 5 ? QString::fromLatin1(captions[index]) : QString();
}

} // namespace caserules

namespace {

// The document's characters in [from, to) with every paragraph, cell and line
// break as one control character, so the rules see breaks as word separators
// and each position still maps to one document position.
QString rangeTextOneForOne(const QTextDocument &doc, int from, int to)
{
    QString s;
    s.reserve(to - from);
    for (int p = from; p < to; ++p) {
        QChar c = doc.characterAt(p);
        switch (c.unicode()) {
        // Block and frame boundaries become CR and line breaks become VT, both separators for
        // properCase, so the first letter of a new paragraph counts as a word start.
        case QChar::ParagraphSeparator:
        case 0xfdd0: // frame start
        case 0xfdd1: // frame end
            c = u'\r';
            break;
        case QChar::LineSeparator:
            c = u'\v';
            break;
        default:
            break;
        }
        s += c;
    }
    return s;
}

struct RunEdit {
    int position;
    QString text;
    QTextCharFormat format;
};

// Writes `after` over the characters of [from, to) that differ from `before`,
// each run in the format of the fragment it replaces.
void replaceChangedRuns(QTextDocument &doc, int from, int to, const QString &before, const QString &after)
{
    // Edits are gathered first and applied afterwards, so the block and fragment iterators are
    // never walked while the document changes.
    std::vector<RunEdit> edits;
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int s = std::max(from, frag.position());
            const int e = std::min(to, frag.position() + frag.length());
            int p = s;
            while (p < e) {
                if (before[p - from] == after[p - from]) {
                    ++p;
                    continue;
                }
                // A run ends at the first unchanged character or at the fragment's end, so it
                // never spans two formats; e.g. before "abc" and after "aBC" in one fragment at
                // from = 10 give one edit at 11 with "BC".
                const int runStart = p;
                while (p < e && before[p - from] != after[p - from])
                    ++p;
                edits.push_back({runStart, after.mid(runStart - from, p - runStart), frag.charFormat()});
            }
        }
    }
    if (edits.empty())
        return;
    QTextCursor c(&doc);
    c.beginEditBlock();
    // Same lengths in and out, so the positions gathered above stay valid.
    for (const RunEdit &e : edits) {
        c.setPosition(e.position);
        c.setPosition(e.position + int(e.text.size()), QTextCursor::KeepAnchor);
        c.insertText(e.text, e.format);
    }
    c.endEditBlock();
}

// Plain text as the control takes it back: no embedded objects, and the
// control's line-break character as a line break.
QString plainForInsert(QString text)
{
    // Pictures sit in the text as U+FFFC, which is why Clear Formatting and a length-changing rule
    // drop them.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar(0x0b), QChar::LineSeparator);
    return text;
}

} // namespace

void ChangeCase(RichTextBox &text1, int index)
{
    const QTextCursor sel = text1.textCursor();
    if (sel.hasSelection() && index >= 0 && index < 5) {
        const int from = sel.selectionStart(), to = sel.selectionEnd();
        QTextDocument &doc = *text1.document();
        const QString before = rangeTextOneForOne(doc, from, to);
        const QString after = caserules::applyCaseRule(index, before);
        // The length decides the path: a rule that maps a character to one of another UTF-16
        // length takes the plain-text path.
        if (after.size() == before.size()) {
            replaceChangedRuns(doc, from, to, before, after);
            // The caret goes to the end of the range with no anchor, so the selection is dropped.
            QTextCursor caret(&doc);
            caret.setPosition(to);
            text1.setTextCursor(caret);
        } else {
            // A mapping that changed the length: write the whole range back as text.
            text1.setSelText(plainForInsert(caserules::applyCaseRule(index, text1.SelText())));
        }
    }
    text1.setFocus();
}

QString clearFormattingQuestion()
{
    return QStringLiteral("This will remove all formatting includng images. (This may take a few seconds)  "
                          "Do you wish to continue?");
}

bool ClearFormattingCommand(RichTextBox &text1, RichTextBox &txtInsert, UserDialogs &dialogs, QWidget *parent)
{
    if (dialogs.message(parent, clearFormattingQuestion(), QStringLiteral("Nib Notepad Query"), MsgIcon::Question,
                        MsgButtons::YesNoCancel)
        != MsgAnswer::Yes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearFormatting(text1, txtInsert, dialogs, parent);
    QApplication::restoreOverrideCursor();
    return true;
}

void ClearFormatting(RichTextBox &text1, RichTextBox &txtInsert, UserDialogs &dialogs, QWidget *parent)
{
    // Busy: no repaint of the half-done range.
    text1.setUpdatesEnabled(false);
    try {
        if (text1.SelLength() == 0)
            text1.setSelection(0, text1.textLength()); // the whole document
        text1.setSelHighlight(QColor(255, 255, 255));
        // The selection's text is parked in txtInsert while the selection is restyled, then read
        // back through plainForInsert and written over the selection.
        txtInsert.setText(text1.SelText());
        text1.setSelFontName(QStringLiteral("Arial"));
        text1.setSelFontSize(10);
        text1.setSelBold(false);
        text1.setSelText(plainForInsert(txtInsert.Text()));
        text1.setSelStart(0);
        txtInsert.setText(QString());
    } catch (const std::bad_alloc &) {
        // Updates come back on before the message so the control can repaint; any steps that ran
        // before the allocation failure stay applied.
        text1.setUpdatesEnabled(true);
        dialogs.message(parent, QStringLiteral("7 Out of memory"), QStringLiteral("Nib Error!"), MsgIcon::Critical,
                        MsgButtons::Ok);
        return;
    }
    text1.setUpdatesEnabled(true);
    text1.setFocus();
}
