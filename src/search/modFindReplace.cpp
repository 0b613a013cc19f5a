#include "search/modFindReplace.h"

#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "rtf/RtfModel.h"
#include "search/FindScan.h"
#include "search/frmFindReplace.h"

#include <QPointer>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <vector>

namespace modFindReplace {

namespace {

// The open dialog; null when none is open. It is a child of its main window, so it
// goes with that window.
QPointer<frmFindReplace> g_dialog;

const QString kTitle = QStringLiteral("Find/Replace");

QWidget *messageParent(RichTextBox &text1)
{
    return g_dialog ? static_cast<QWidget *>(g_dialog.data()) : text1.window();
}

void reportNoMatches(RichTextBox &text1, UserDialogs &dialogs)
{
    dialogs.message(messageParent(text1), QStringLiteral("No matches found"), kTitle, MsgIcon::Exclamation,
                    MsgButtons::Ok);
}

Qt::CaseSensitivity sensitivity(int flags)
{
    return (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isSeparator(QChar c)
{
    return c == QChar::ParagraphSeparator || c.unicode() == 0xfdd0 || c.unicode() == 0xfdd1;
}

// The control's text form into Qt's: CR LF (or a lone CR or LF) starts a paragraph,
// a vertical tab breaks a line. QTextCursor would make two paragraphs of CR LF.
QString toDocumentText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar(0x0b), QChar::LineSeparator);
    return t;
}

// The last character `Text` would show for an inserted text.
QChar shownLast(const QString &inserted)
{
    const QChar c = inserted.back();
    return c == QLatin1Char('\r') ? QChar(u'\n') : c;
}

// A picture's format without the picture, so replacing one gives text.
QTextCharFormat textFormat(QTextCharFormat f)
{
    if (f.objectType() == QTextFormat::NoObject)
        return f;
    const auto props = f.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        const int id = it.key();
        if ((id >= QTextFormat::ImageName && id < QTextFormat::ImageName + 0x100)
            || (id >= rtf::PictData && id <= rtf::PictUndecodable))
            f.clearProperty(id);
    }
    f.clearProperty(QTextFormat::ObjectType);
    return f;
}

// Replace and Replace All alike: the new text takes the format of the first character
// it replaces. Qt's insertText would take the one before the cursor, the match's last.
void replaceRange(QTextCursor &c, int qtStart, int qtEnd, const QString &documentText)
{
    QTextDocument *doc = c.document();
    QTextCharFormat format;
    if (isSeparator(doc->characterAt(qtStart))) {
        // A paragraph mark's format is the one the following block starts with.
        format = doc->findBlock(qtStart + 1).charFormat();
    } else {
        c.setPosition(qtStart + 1);
        format = c.charFormat();
    }
    c.setPosition(qtStart);
    c.setPosition(qtEnd, QTextCursor::KeepAnchor);
    if (documentText.isEmpty())
        c.removeSelectedText();
    else
        c.insertText(documentText, textFormat(format));
}

struct Planned {
    int qtStart, qtEnd;
};

struct Edit {
    int qtStart, qtEnd;
    QString text;
};

// Matches inside one run of text of one format are replaced, with the text between
// them, as one piece: every character there has the run's format, so the result is
// the same with far fewer edits. Matches are in document order.
std::vector<Edit> editsFor(const QTextDocument *doc, const std::vector<Planned> &plan, const QString &inserted)
{
    std::vector<Edit> edits;
    edits.reserve(plan.size());
    // New paragraphs inherit the block they split; keep one edit per match for them.
    const bool mergeable = !inserted.contains(QLatin1Char('\n')) && !inserted.contains(QChar::ParagraphSeparator);
    QTextBlock block;
    QTextBlock::iterator it;
    QTextFragment run;      // the run the last edit lies in; invalid when it lies in none
    QString runText;
    for (const Planned &m : plan) {
        QTextFragment here;
        if (mergeable) {
            if (!block.isValid() || m.qtStart >= block.position() + block.length()) {
                block = doc->findBlock(m.qtStart);
                it = block.begin();
            }
            while (!it.atEnd() && it.fragment().position() + it.fragment().length() <= m.qtStart)
                ++it;
            if (!it.atEnd()) {
                const QTextFragment f = it.fragment();
                if (f.position() <= m.qtStart && m.qtEnd <= f.position() + f.length()
                    && f.charFormat().objectType() == QTextFormat::NoObject)
                    here = f;
            }
        }
        if (here.isValid() && run.isValid() && here.position() == run.position()) {
            Edit &e = edits.back();
            if (runText.isEmpty()) runText = run.text();
            e.text += QStringView(runText).mid(e.qtEnd - run.position(), m.qtStart - e.qtEnd);
            e.text += inserted;
            e.qtEnd = m.qtEnd;
        } else {
            edits.push_back({m.qtStart, m.qtEnd, inserted});
            run = here;
            runText.clear();
        }
    }
    return edits;
}

// Qt clears every cell a selection touches: a selection over a cell's or a table's
// edge is never replaced.
bool withinOneContainer(const QTextDocument *doc, int qtStart, int qtEnd)
{
    const QTextBlock first = doc->findBlock(qtStart);
    for (QTextBlock b = first.next(); b.isValid() && b.position() <= qtEnd; b = b.next())
        if (!findscan::sameContainer(first, b))
            return false;
    return true;
}

} // namespace

QString limitFindText(const QString &text)
{
    if (text.size() <= kMaxFindLength)
        return text;
    const qsizetype n = text.at(kMaxFindLength - 1).isHighSurrogate() ? kMaxFindLength - 1 : kMaxFindLength;
    return text.left(n);
}

bool IsWholeWordMatch(QChar before, QChar after)
{
    return !isWordChar(before) && !isWordChar(after);
}

bool FindDownward(RichTextBox &text1, UserDialogs &dialogs, const QString &find, int flags, bool reportFailure)
{
    const QString f = limitFindText(find);
    std::optional<findscan::Occurrence> hit;
    if (!f.isEmpty()) {
        const int from = text1.SelStart() + (text1.SelLength() > 0 ? 1 : 0);
        findscan::Scanner(text1.document(), f, sensitivity(flags)).forward(from, [&](const findscan::Occurrence &o) {
            if ((flags & FR_WHOLEWORD) && !IsWholeWordMatch(o.before, o.after))
                return o.start + 1;
            hit = o;
            return -1;
        });
    }
    if (!hit) {
        if (reportFailure) reportNoMatches(text1, dialogs);
        return false;
    }
    text1.setSelection(hit->start, int(f.size()));
    text1.ensureCursorVisible();
    return true;
}

bool FindUpward(RichTextBox &text1, UserDialogs &dialogs, const QString &find, int flags)
{
    const QString f = limitFindText(find);
    std::optional<findscan::Occurrence> hit;
    if (!f.isEmpty()) {
        // Ending on the character just before the caret is too late.
        const int lastEnd = std::max(text1.SelStart() - 1, 0);
        findscan::Scanner(text1.document(), f, sensitivity(flags)).backward(lastEnd, [&](const findscan::Occurrence &o) {
            if ((flags & FR_WHOLEWORD) && !IsWholeWordMatch(o.before, o.after))
                return o.start;
            hit = o;
            return -1;
        });
    }
    if (!hit) {
        reportNoMatches(text1, dialogs);
        return false;
    }
    text1.setSelection(hit->start, int(f.size()));
    text1.ensureCursorVisible();
    return true;
}

void ReplaceSelection(RichTextBox &text1, UserDialogs &dialogs, const QString &find, const QString &replacement,
                      int flags)
{
    const QString f = limitFindText(find);
    // Exactly the find text, letter case included, whatever the match-case box says.
    if (!f.isEmpty() && text1.SelLength() == f.size() && text1.SelText() == f) {
        const QTextCursor sel = text1.textCursor();
        if (withinOneContainer(text1.document(), sel.selectionStart(), sel.selectionEnd())) {
            QTextCursor c(text1.document());
            c.beginEditBlock();
            replaceRange(c, sel.selectionStart(), sel.selectionEnd(), toDocumentText(limitFindText(replacement)));
            c.endEditBlock();
        }
    }
    FindDownward(text1, dialogs, f, flags, true);
}

int ReplaceAllMatches(RichTextBox &text1, UserDialogs &dialogs, const QString &find, const QString &replacement,
                      int flags)
{
    const QString f = limitFindText(find);
    const QString r = limitFindText(replacement);
    std::vector<Planned> plan;
    if (!f.isEmpty()) {
        // One pass over the original text finds what replacing one match at a time
        // and searching on after it would find. The character before a match is the
        // last one of the result so far: a replacement's, when the match follows one.
        const int n = int(f.size());
        QChar resultLast(u' ');
        int lastEnd = 0;
        findscan::Scanner(text1.document(), f, sensitivity(flags)).forward(0, [&](const findscan::Occurrence &o) {
            const QChar before = o.start == lastEnd ? resultLast : o.before;
            if ((flags & FR_WHOLEWORD) && !IsWholeWordMatch(before, o.after))
                return o.start + 1;
            plan.push_back({o.qtStart, o.qtEnd});
            if (!r.isEmpty())
                resultLast = shownLast(r);
            else if (o.start != lastEnd)
                resultLast = o.before;
            lastEnd = o.start + n;
            return lastEnd;
        });
    }
    if (plan.empty()) {
        text1.setSelStart(0);
        reportNoMatches(text1, dialogs);
        return 0;
    }

    QTextDocument *doc = text1.document();
    {
        // Parked at the end of the last match, the caret rides the edits to just after
        // the last replacement: one SelChange, when the edit block ends.
        QTextCursor park(doc);
        park.setPosition(plan.back().qtEnd);
        const QSignalBlocker quiet(text1);
        text1.setTextCursor(park);
    }
    // From the last match to the first, so the earlier positions hold; one edit block
    // is undone by one Undo, and makes one Change and one layout.
    const std::vector<Edit> edits = editsFor(doc, plan, toDocumentText(r));
    QTextCursor c(doc);
    c.beginEditBlock();
    for (auto it = edits.crbegin(); it != edits.crend(); ++it)
        replaceRange(c, it->qtStart, it->qtEnd, it->text);
    c.endEditBlock();
    text1.ensureCursorVisible();

    const int count = int(plan.size());
    dialogs.message(messageParent(text1),
                    QStringLiteral("Text has been searched. ") + QString::number(count)
                        + QStringLiteral(" replacements were made."),
                    kTitle, MsgIcon::Information, MsgButtons::Ok);
    return count;
}

void HandleFindReplace(RichTextBox &text1, UserDialogs &dialogs, int flags, const QString &find,
                       const QString &replacement)
{
    // After Find Next the focus stays in the dialog: the next Enter is meant for it.
    if (flags & FR_FINDNEXT) {
        if (flags & FR_DOWN)
            FindDownward(text1, dialogs, find, flags, true);
        else
            FindUpward(text1, dialogs, find, flags);
    } else if (flags & FR_REPLACE) {
        ReplaceSelection(text1, dialogs, find, replacement, flags);
    } else if (flags & FR_REPLACEALL) {
        ReplaceAllMatches(text1, dialogs, find, replacement, flags);
    }
}

frmFindReplace *OpenDialog()
{
    return g_dialog;
}

void ShowFindReplace(QWidget *owner, RichTextBox &target, UserDialogs &dialogs, int flags, const QString &find,
                     bool replaceMode, const QString &replacement)
{
    if (g_dialog)
        return;
    auto *dlg = new frmFindReplace(owner, target, dialogs, flags, limitFindText(find), replaceMode,
                                   limitFindText(replacement));
    g_dialog = dlg;
    // Closed is closed at once, though the window itself goes only when the event loop deletes it.
    QObject::connect(dlg, &QDialog::finished, dlg, [dlg] {
        if (g_dialog == dlg) g_dialog = nullptr;
    });
    dlg->showOverDocument();
}

static QString seedText(const RichTextBox &target)
{
    return target.SelLength() > 0 ? target.SelText() : QString();
}

void FindCommand(QWidget *owner, RichTextBox &target, UserDialogs &dialogs)
{
    if (g_dialog) return;
    ShowFindReplace(owner, target, dialogs, FR_DOWN, seedText(target), false, QString());
}

void ReplaceCommand(QWidget *owner, RichTextBox &target, UserDialogs &dialogs)
{
    if (g_dialog) return;
    ShowFindReplace(owner, target, dialogs, 0, seedText(target), true, QString());
}

} // namespace modFindReplace
