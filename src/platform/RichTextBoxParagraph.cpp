// The paragraph format of the selection: alignment, lists, indents, tab stops
// and line spacing, read through one summary per selection.

#include "platform/RichTextBox.h"
#include "platform/RichTextBoxSummary.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <unordered_set>

// ---------------------------------------------------------------- paragraph format

const RichTextBox::BlockSummary &RichTextBox::blockSummary() const
{
    // The summary is built once and kept in m_block until invalidateSummaries clears it, which
    // mergeBlock and setSelListStyle do after every edit. It covers the blocks from the one
    // holding the selection's start through the one holding its end, so a bare caret reads just
    // its own block.
    if (m_block) return *m_block;
    m_block = std::make_unique<BlockSummary>();
    BlockSummary &s = *m_block;
    const QTextCursor c = textCursor();
    const int from = c.selectionStart(), to = c.selectionEnd();
    QTextBlock b = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(to);
    // Blocks that share a format index have equal formats, and so equal values. Adding them again
    // would change no Same, so each index is read only once.
    std::unordered_set<int> looked; // the list a block belongs to is part of its format
    for (; b.isValid(); b = b.next()) {
        if (!looked.insert(b.blockFormatIndex()).second) {
            // The end check comes before the skip. Otherwise, when the last block repeats a format
            // already read, the loop would run on to the end of the document.
            if (b == last) break;
            continue;
        }
        const QTextBlockFormat f = b.blockFormat();
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        // Qt::AlignHCenter is tested before the other bits and maps to 2. Justified maps to 3,
        // right to 1, and anything else to 0, matching the numbers setSelAlignment takes.
        s.alignment.add(a & Qt::AlignHCenter ? 2 : a & Qt::AlignJustify ? 3 : a & Qt::AlignRight ? 1 : 0);
        const QTextList *list = b.textList();
        s.listKind.add(int(list ? rtf::fromQtListStyle(list->format().style()) : rtf::ListKind::None));
        // Example at 15 twips a pixel, with no level offset, a 20 px left margin and a -10 px
        // first-line indent. left is 300 and first is -150, so indent is 150 and hanging is 150.
        const int left = rtf::pxToTwips(levelOffsetPx(b, f) + f.leftMargin());
        const int first = rtf::pxToTwips(f.textIndent());
        s.indent.add(left + first);
        s.hanging.add(-first);
        s.right.add(rtf::pxToTwips(f.rightMargin()));
        s.tabs.add(tabStopsOf(f));
        if (b == last) break;
        // Once every property is mixed, no later block can change the result, so the walk stops
        // early.
        if (s.alignment.mixed && s.listKind.mixed && s.indent.mixed && s.hanging.mixed && s.right.mixed
            && s.tabs.mixed)
            break;
    }
    return s;
}

void RichTextBox::mergeBlock(const std::function<void(QTextBlockFormat &)> &change)
{
    // Adapts a change that does not need the block to the two-argument form.
    mergeBlock([&change](const QTextBlock &, QTextBlockFormat &f) { change(f); });
}

void RichTextBox::mergeBlock(const std::function<void(const QTextBlock &, QTextBlockFormat &)> &change)
{
    const QTextCursor sel = textCursor();
    const int from = sel.selectionStart(), to = sel.selectionEnd();
    // A separate cursor does the edits, so the user's selection stays as it was. The one edit
    // block makes every changed paragraph a single undo step.
    QTextCursor c(document());
    c.beginEditBlock();
    const QTextBlock last = document()->findBlock(to);
    for (QTextBlock b = document()->findBlock(from); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        change(b, f);
        rtf::relayoutTabs(f, levelOffsetPx(b, f)); // stops stay put when the indents move
        c.setPosition(b.position());
        c.setBlockFormat(f);
        if (b == last) break;
    }
    c.endEditBlock();
    invalidateSummaries();
}

std::optional<int> RichTextBox::SelAlignment() const { return blockSummary().alignment.value; }
void RichTextBox::setSelAlignment(int a)
{
    // With Qt::AlignAbsolute, left and right keep their meaning in right-to-left text instead of
    // swapping.
    const Qt::Alignment qa = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : a == 3 ? Qt::AlignJustify : Qt::AlignLeft;
    mergeBlock([qa](QTextBlockFormat &f) { f.setAlignment(qa | Qt::AlignAbsolute); });
}

std::optional<rtf::ListKind> RichTextBox::SelListStyle() const
{
    const auto v = blockSummary().listKind.value;
    // The summary keeps the kind as an int; a mixed selection stays nullopt.
    return v ? std::optional<rtf::ListKind>(rtf::ListKind(*v)) : std::nullopt;
}

void RichTextBox::setSelListStyle(rtf::ListKind kind)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    const int from = c.selectionStart(), to = c.selectionEnd();
    const QTextBlock first = document()->findBlock(from), last = document()->findBlock(to);
    if (kind == rtf::ListKind::None) {
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            if (QTextList *l = b.textList()) {
                l->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat f = b.blockFormat();
                // Clearing the block's own indent level too brings the text back to its margin.
                f.setIndent(0);
                bc.setBlockFormat(f);
            }
            if (b == last) break;
        }
    } else if (QTextList *existing = first.textList()) {
        // A list's format is shared by all of its items. Restyling it therefore changes items
        // outside the selection as well.
        QTextListFormat lf = existing->format();
        lf.setStyle(rtf::toQtListStyle(kind));
        existing->setFormat(lf);
        // Later selected blocks are taken out of any other list and added to this one. The first
        // != last test ends the loop at once for a one-block selection.
        for (QTextBlock b = first.next(); b.isValid() && first != last; b = b.next()) {
            if (b.textList() != existing) {
                if (QTextList *other = b.textList()) other->remove(b);
                existing->add(b);
            }
            if (b == last) break;
        }
    } else {
        QTextListFormat lf;
        lf.setStyle(rtf::toQtListStyle(kind));
        lf.setIndent(1);
        c.createList(lf);
    }
    // Joining or leaving a list moves the text, and the tab stops with it.
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        const QTextBlockFormat before = f;
        rtf::relayoutTabs(f, levelOffsetPx(b, f));
        // Only blocks whose stops actually moved are written again.
        if (f != before) {
            QTextCursor bc(b);
            bc.setBlockFormat(f);
        }
        if (b == last) break;
    }
    c.endEditBlock();
    invalidateSummaries();
}

std::optional<bool> RichTextBox::SelBullet() const
{
    // A mixed list kind gives nullopt. A shared kind other than Bullet, such as a numbered list,
    // gives false.
    const auto k = SelListStyle();
    if (!k) return std::nullopt;
    return *k == rtf::ListKind::Bullet;
}

void RichTextBox::setSelBullet(bool on)
{
    // Turning bullets off removes any kind of list, not only bullets.
    setSelListStyle(on ? rtf::ListKind::Bullet : rtf::ListKind::None);
}

std::optional<int> RichTextBox::SelIndent() const { return blockSummary().indent.value; }
void RichTextBox::setSelIndent(int twips)
{
    mergeBlock([twips](const QTextBlock &b, QTextBlockFormat &f) {
        // The first line goes where asked; the later lines keep their offset
        // from it as far as the margin lets them.
        const double first = std::max(0.0, rtf::twipsToPx(twips) - levelOffsetPx(b, f));
        // Example: asked for 10 px with no level offset and a +30 px first-line indent. first is
        // 10 and left is max(0, -20) = 0, so the indent becomes 10.
        const double left = std::max(0.0, first - f.textIndent());
        f.setLeftMargin(left);
        f.setTextIndent(first - left);
    });
}

std::optional<int> RichTextBox::SelHangingIndent() const { return blockSummary().hanging.value; }
void RichTextBox::setSelHangingIndent(int twips)
{
    mergeBlock([twips](QTextBlockFormat &f) {
        // The first line's edge stays where it is; only the margin of the later lines moves.
        // Example: first edge 20 px and hanging -30 px give a margin of max(0, -10) = 0 and an
        // indent of 20.
        const double first = f.leftMargin() + f.textIndent();
        const double hanging = rtf::twipsToPx(twips);
        f.setLeftMargin(std::max(0.0, first + hanging));
        f.setTextIndent(first - f.leftMargin());
    });
}

std::optional<int> RichTextBox::SelRightIndent() const { return blockSummary().right.value; }
void RichTextBox::setSelRightIndent(int twips)
{
    // A negative width is raised to 0.
    mergeBlock([twips](QTextBlockFormat &f) { f.setRightMargin(std::max(0.0, rtf::twipsToPx(twips))); });
}

std::optional<int> RichTextBox::SelTabCount() const
{
    const auto &t = blockSummary().tabs.value;
    return t ? std::optional<int>(int(t->size())) : std::nullopt;
}

std::optional<int> RichTextBox::SelTabs(int i) const
{
    const auto &t = blockSummary().tabs.value;
    // An index past the count reads the same as a mixed selection.
    if (!t || i < 0 || i >= t->size()) return std::nullopt;
    return t->at(i).twips;
}

std::optional<QList<TabStop>> RichTextBox::SelTabStops() const
{
    return blockSummary().tabs.value;
}

void RichTextBox::setSelTabStops(const QList<TabStop> &stops)
{
    QList<TabStop> sorted = stops;
    // The stable sort keeps stops at one position in the order given. The leader string below
    // holds one character per stop, in the same order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TabStop &a, const TabStop &b) { return a.twips < b.twips; });
    QList<QTextOption::Tab> tabs;
    QString leaders;
    bool anyLeader = false;
    for (const TabStop &t : sorted) {
        tabs.append(QTextOption::Tab(rtf::twipsToPx(t.twips), t.type, t.delimiter));
        // A null leader counts as none.
        const QChar leader = t.leader.isNull() ? QLatin1Char(' ') : t.leader;
        leaders.append(leader);
        anyLeader = anyLeader || leader != QLatin1Char(' ');
    }
    mergeBlock([&](const QTextBlock &b, QTextBlockFormat &f) {
        rtf::setTabStops(f, tabs, levelOffsetPx(b, f));
        // The leader property is stored only when some stop has a real leader. tabStopsOf reads a
        // missing character as ' '.
        if (anyLeader)
            f.setProperty(rtf::ParaTabLeaders, leaders);
        else
            f.clearProperty(rtf::ParaTabLeaders);
    });
}

void RichTextBox::setSelTabs(const QList<int> &twips)
{
    QList<int> sorted = twips;
    std::sort(sorted.begin(), sorted.end());
    mergeBlock([&sorted](const QTextBlock &b, QTextBlockFormat &f) {
        QList<QTextOption::Tab> tabs;
        for (int t : sorted) tabs.append(QTextOption::Tab(rtf::twipsToPx(t), QTextOption::LeftTab));
        rtf::setTabStops(f, tabs, levelOffsetPx(b, f));
        // Stored leaders are dropped, so every new stop reads back with no leader.
        f.clearProperty(rtf::ParaTabLeaders);
    });
}

void RichTextBox::setSelLineSpacingRule(int rule)
{
    mergeBlock([rule](QTextBlockFormat &f) {
        // Rule 0 or below is single, 1 is 150 % and anything higher is 200 %.
        if (rule <= 0) {
            f.setLineHeight(100, QTextBlockFormat::SingleHeight);
            f.clearProperty(rtf::ParaLineRuleTwips);
            f.clearProperty(rtf::ParaLineMultiple);
            return;
        }
        const int percent = rule == 1 ? 150 : 200;
        f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
        // 240 twips stand for one line, so 150 % stores 360 and 200 % stores 480.
        f.setProperty(rtf::ParaLineRuleTwips, 240 * percent / 100);
        f.setProperty(rtf::ParaLineMultiple, true);
    });
}


double levelOffsetPx(const QTextBlock &b, const QTextBlockFormat &f)
{
    int levels = f.indent();
    if (const QTextList *list = b.textList()) levels += list->format().indent();
    // Example: block level 1 in a list of indent 1, with an indentWidth of 40 px, gives 80 px.
    return levels * b.document()->indentWidth();
}

QList<TabStop> tabStopsOf(const QTextBlockFormat &f)
{
    const QList<QTextOption::Tab> tabs = rtf::tabStops(f);
    const QString leaders = f.stringProperty(rtf::ParaTabLeaders);
    QList<TabStop> out;
    out.reserve(tabs.size());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        TabStop t;
        t.twips = rtf::pxToTwips(tabs[i].position);
        t.type = tabs[i].type;
        t.delimiter = tabs[i].delimiter;
        // The i-th character of the leader string belongs to the i-th stop. Stops beyond the
        // string keep the default ' '.
        if (i < leaders.size()) t.leader = leaders[i];
        out.append(t);
    }
    return out;
}
