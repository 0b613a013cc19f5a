/*
 * Finds the character and word under the pointer and turns it into a web or mail link. charAtPoint
 * maps a viewport point to a block and index. linkForWord decides from the word's text alone, and
 * OpenLinkUnderPointer falls back to an anchor in the text's format. DocumentMouse tracks the
 * pointer, swaps its shape over links, opens links on Ctrl+click and pops up the Edit menu.
 */
#include "editing/Hyperlinks.h"

#include "app/frmMainText.h"
#include "platform/RichTextBox.h"
#include "platform/TextDecorations.h"
#include "platform/UrlLauncher.h"
#include "spelling/SpellingCommands.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextLayout>

namespace hyperlinks {

namespace {
// Longer words and link targets are never treated as links.
constexpr int kMaxLinkLength = 2048;

QPoint twipsToPixels(int xTwips, int yTwips)
{
    // Whole-number division, as the control's own conversion does.
    const int tpp = std::max(1, int(RichTextBox::twipsPerPixel() + 0.5));
    // At 15 twips per pixel, (1500, 310) twips gives (100, 20); the rounded divisor is kept at
    // least 1.
    return {xTwips / tpp, yTwips / tpp};
}

bool plainMailAddress(const QString &w)
{
    // The input is lowercased before this check, so only lower-case letters need to match;
    // anything else, such as "?" or "&", fails.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9._%+-]+@[a-z0-9._%+-]+$"));
    return plain.match(w).hasMatch();
}
} // namespace

CharAt charAtPoint(const RichTextBox &control, const QPoint &viewportPixels)
{
    QTextDocument *doc = control.document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // Adding the scroll positions turns viewport pixels into document coordinates, which the
    // layout's hit test works in.
    const QPointF p(viewportPixels.x() + control.horizontalScrollBar()->value(),
                    viewportPixels.y() + control.verticalScrollBar()->value());
    // A fuzzy hit gives the nearest position even off the text, so the lines below check that the
    // point is really on a character.
    const int near = layout->hitTest(p, Qt::FuzzyHit);
    if (near < 0) return {};
    const QTextBlock block = doc->findBlock(near);
    const QTextLayout *lines = block.layout();
    if (!block.isValid() || !lines) return {};
    const QPointF local = p - layout->blockBoundingRect(block).topLeft();
    for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        if (local.y() < line.y() || local.y() >= line.y() + line.height()) continue;
        // A point in an empty line, left of the text or past the line's last character gives no
        // character, so clicks in the margins do not pick up a nearby word.
        if (line.textLength() == 0 || local.x() < line.x() || local.x() >= line.x() + line.naturalTextWidth())
            return {};
        const int index = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        if (index < line.textStart() || index >= line.textStart() + line.textLength()) return {};
        return {block, index};
    }
    return {};
}

namespace {
QString wordAround(const CharAt &at)
{
    const QString text = at.block.text();
    // A point on a non-word character gives no word; otherwise the word grows both ways to its
    // ends.
    if (!isWordChar(text.at(at.index))) return {};
    int from = at.index, to = at.index + 1;
    while (from > 0 && isWordChar(text.at(from - 1))) --from;
    while (to < text.size() && isWordChar(text.at(to))) ++to;
    return text.mid(from, to - from);
}
} // namespace

QString RichWordOver(const RichTextBox &control, int xTwips, int yTwips)
{
    const CharAt at = charAtPoint(control, twipsToPixels(xTwips, yTwips));
    return at.valid() ? wordAround(at) : QString();
}

LinkTarget linkForWord(const QString &word)
{
    if (word.isEmpty() || word.size() > kMaxLinkLength) return {};
    QString w = word.toLower();
    // A word in angle brackets loses its first and last characters before the checks below.
    if (w.startsWith(QLatin1String("<www.")) || w.startsWith(QLatin1String("<http://"))
        || w.startsWith(QLatin1String("<https://")))
        w = w.mid(1, w.size() - 2);
    QString address;
    if (w.startsWith(QLatin1String("www.")))
        address = QStringLiteral("http://") + w;       // a web address, never a file of that name
    else if (w.startsWith(QLatin1String("http://")) || w.startsWith(QLatin1String("https://")))
        address = w;
    if (!address.isEmpty()) {
        const QUrl url(address, QUrl::StrictMode);
        // Both a strict parse and a non-empty host are required; otherwise there is no link.
        if (!url.isValid() || url.host().isEmpty()) return {};
        return {LinkKind::Web, url};
    }
    if (w.contains(u'@') && (w.endsWith(QLatin1String(".com")) || w.endsWith(QLatin1String(".net")))) {
        // Only a plain address: "?attach=..." and the like never reach the mail program.
        if (!plainMailAddress(w)) return {};
        const QUrl url(QStringLiteral("mailto:") + w, QUrl::StrictMode);
        if (!url.isValid()) return {};
        return {LinkKind::Mail, url};
    }
    return {};
}

LinkKind OpenLinkUnderPointer(const RichTextBox &control, int xTwips, int yTwips, UrlLauncher &launcher)
{
    const CharAt at = charAtPoint(control, twipsToPixels(xTwips, yTwips));
    if (!at.valid()) return LinkKind::None;
    const LinkTarget target = linkForWord(wordAround(at));
    if (target.kind == LinkKind::Web) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        launcher.open(target.url);
        QApplication::restoreOverrideCursor();
        return LinkKind::Web;
    }
    if (target.kind == LinkKind::Mail) {
        launcher.open(target.url);
        return LinkKind::Mail;
    }
    // A link read from a file, under a word character the rules left alone.
    if (!isWordChar(at.block.text().at(at.index))) return LinkKind::None;
    QTextBlock::iterator it = at.block.begin();
    for (; !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int start = f.position() - at.block.position();
        if (at.index < start || at.index >= start + f.length()) continue;
        const QTextCharFormat fmt = f.charFormat();
        if (!fmt.isAnchor() || fmt.anchorHref().size() > kMaxLinkLength) return LinkKind::None;
        const QUrl url(fmt.anchorHref(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // Both schemes must pass launcher.allows; any other scheme, or one that is refused, gives
        // None.
        if (scheme == QLatin1String("mailto") && launcher.allows(url)) {
            launcher.open(url);
            return LinkKind::Mail;
        }
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && launcher.allows(url)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            launcher.open(url);
            QApplication::restoreOverrideCursor();
            return LinkKind::Web;
        }
        return LinkKind::None;
    }
    return LinkKind::None;
}

namespace {
// Whether the character under the pointer shows as a link (our look or a file's link).
bool overLink(const RichTextBox &control, const QPoint &viewportPixels)
{
    const CharAt at = charAtPoint(control, viewportPixels);
    if (!at.valid()) return false;
    if (const QTextLayout *l = at.block.layout()) {
        // Layout formats carry the painted link look; a range that has kLinkLookProperty and
        // covers the index counts.
        for (const QTextLayout::FormatRange &r : l->formats())
            if (at.index >= r.start && at.index < r.start + r.length && r.format.hasProperty(kLinkLookProperty))
                return true;
    }
    QTextCursor c(at.block);
    // A cursor reports the format of the character before it, so position + 1 reads the character
    // at index itself.
    c.setPosition(at.block.position() + at.index + 1);
    return c.charFormat().isAnchor() && !c.charFormat().anchorHref().isEmpty();
}

// The pointer follows every move over the text, pressed or not; Qt's own
// context menu never shows; the Menu key and Shift+F10 pop up the Edit menu.
class DocumentMouse : public QObject
{
public:
    DocumentMouse(frmMainText &w) : QObject(&w), m_w(w)
    {
        RichTextBox *t = w.Text1;
        t->setMouseTracking(true);
        t->viewport()->setMouseTracking(true);
        // Both the control and its viewport refuse the context menu, so a right click only leads
        // to mouseUp's Edit menu.
        t->setContextMenuPolicy(Qt::PreventContextMenu);
        t->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
        t->installEventFilter(this);
        connect(t, &RichTextBox::MouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
            m_x = x;
            m_y = y;
            const QPoint px = twipsToPixels(x, y);
            const bool link = overLink(*m_w.Text1, px);
            // The cursor shape is set only when the over-link state changes, not on every move.
            if (link != m_showingHand) {
                m_showingHand = link;
                m_w.Text1->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
            }
        });
        connect(t, &RichTextBox::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
            // The release happens where the pointer is, moved or not.
            m_x = x;
            m_y = y;
            mouseUp(button, shift);
        });
    }

    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift)
    {
        if (m_w.StatusBarShown) m_w.ShowCaretPosition();
        if (button == Qt::RightButton) {
            m_w.PlayTypingSound(103);
            popupEditMenu(m_w, QCursor::pos());
            return;
        }
        // Other modifier bits are dropped, so Ctrl alone, without Shift or Alt, opens a link.
        const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (button == Qt::LeftButton && mods == Qt::ControlModifier) {
            // A web link ends here without the typing sound; a mail link, or no link, still plays
            // it.
            if (OpenLinkUnderPointer(*m_w.Text1, m_x, m_y, m_w.launcher()) == LinkKind::Web) return;
        }
        m_w.PlayTypingSound(103);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            // Ctrl+K is the Calculator's, not the text control's delete-to-end-of-line.
            auto *k = static_cast<QKeyEvent *>(e);
            // Filtering out the override keeps the control from claiming Ctrl+K, so the key goes
            // to the window's shortcut; every other override passes on.
            return k->key() == Qt::Key_K && k->modifiers() == Qt::ControlModifier;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        const bool menuKey = k->key() == Qt::Key_Menu && !(k->modifiers() & ~Qt::KeypadModifier);
        const bool shiftF10 = k->key() == Qt::Key_F10 && k->modifiers() == Qt::ShiftModifier;
        if (!menuKey && !shiftF10) return false;
        RichTextBox *t = m_w.Text1;
        const QRect caret = t->cursorRect();
        // The menu opens under the caret, not at the pointer, and the key is consumed.
        popupEditMenu(m_w, t->viewport()->mapToGlobal(caret.bottomLeft()));
        return true;
    }

private:
    frmMainText &m_w;
    int m_x = 0, m_y = 0;         // last pointer position, twips
    bool m_showingHand = false;
};
} // namespace

void popupEditMenu(frmMainText &w, const QPoint &at)
{
    // Without a menu of that name nothing pops up, and focus stays where it was.
    QMenu *edit = w.menus().menu(QStringLiteral("xxxmnuEdit"));
    if (!edit) return;
    // Over a misspelled word the corrections come first; they go when the menu closes.
    const QList<QAction *> extra = spelling::addSuggestionItems(w, *edit, w.Text1->viewport()->mapFromGlobal(at));
    edit->exec(at);
    // exec blocks until the menu closes, so the suggestion actions can be deleted right after.
    qDeleteAll(extra);
    w.RepaintBars();
    w.Text1->setFocus();
}

void connectHyperlinks(frmMainText &w)
{
    new DocumentMouse(w);
}

} // namespace hyperlinks
