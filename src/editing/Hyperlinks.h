#pragma once
// Web and mail addresses in the document: the word under the pointer, what a
// Ctrl+click on it opens, and the document's mouse-release handler, of which
// the link is one branch.

#include <QString>
#include <QTextBlock>
#include <QUrl>

#include <optional>

class QMenu;
class QPoint;
class RichTextBox;
class UrlLauncher;
class frmMainText;

namespace hyperlinks {

// Characters 33 ("!") to 122 ("z") by code make words; everything else separates them.
constexpr bool isWordChar(QChar c) { return c.unicode() >= 33 && c.unicode() <= 122; }

// The character whose cell holds a point of the control's viewport (pixels);
// an invalid block when the point is past a line's end or on no line.
struct CharAt {
    QTextBlock block;
    int index = -1;          // within block.text()
    bool valid() const { return block.isValid() && index >= 0; }
};
CharAt charAtPoint(const RichTextBox &control, const QPoint &viewportPixels);

// The run of word characters under (x, y) twips relative to the control, or "".
QString RichWordOver(const RichTextBox &control, int xTwips, int yTwips);

enum class LinkKind { None, Web, Mail };
struct LinkTarget {
    LinkKind kind = LinkKind::None;
    QUrl url;
};
// The address a Ctrl+click on this word opens, by the program's rules.
LinkTarget linkForWord(const QString &word);

// Ctrl+click: opens the link under the point through the launcher. A word the
// rules leave alone still opens the http, https or mailto target of a link read
// from a file. Returns what was handed over.
LinkKind OpenLinkUnderPointer(const RichTextBox &control, int xTwips, int yTwips, UrlLauncher &launcher);

// The mouse-release handler, the pointer tracking, the link pointer and the
// document's pop-up menu (right click, the Menu key, Shift+F10).
void connectHyperlinks(frmMainText &w);

// The Edit menu as the document's pop-up; `at` in global coordinates.
void popupEditMenu(frmMainText &w, const QPoint &at);

} // namespace hyperlinks
