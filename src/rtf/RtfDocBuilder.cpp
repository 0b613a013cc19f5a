/*
 * Gathers parsed RTF paragraphs and tables and writes them either through a QTextCursor into a
 * document or as plain text into a QString. Character, block and list formats live in vectors, and
 * paragraphs refer to them by index. paragraph, endCell and endRow route content by nesting level:
 * level 0 is written at once, while deeper levels are buffered in a stack of TableBuf. Closing a
 * level hands the finished table to its parent cell, or writes it out when it is outermost. finish
 * must come last to flush what remains. m_slot tracks whether the cursor's current block can take
 * the next paragraph. listFor and startList keep one open QTextList per list key and level.
 */
#include "rtf/RtfDocBuilder.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace rtf::detail {

// The cursor's formats at the start are kept so finish can give them to the block that follows
// inserted text. A block of length 1 holds only its end mark. An empty block is filled in place;
// otherwise the first paragraph joins the text already there.
DocBuilder::DocBuilder(QTextCursor cursor, bool wholeDocument)
    : m_cursor(cursor), m_wholeDocument(wholeDocument)
{
    m_startBlockFormat = m_cursor.blockFormat();
    m_startCharFormat = m_cursor.blockCharFormat();
    m_slot = wholeDocument || m_cursor.block().length() <= 1 ? Fresh : Inline;
    m_charFormats.reserve(64);
}

// A non-null m_text makes every later call write plain text; the cursor is never used.
DocBuilder::DocBuilder(QString *plainText) : m_wholeDocument(true), m_text(plainText)
{
    m_slot = Fresh;
    m_charFormats.reserve(64);
}

// Each add* appends a format and returns its index. Paragraphs and runs refer to formats by these
// indices.
int DocBuilder::addCharFormat(const QTextCharFormat &f)
{
    m_charFormats.push_back(f);
    return int(m_charFormats.size()) - 1;
}

int DocBuilder::addBlockFormat(const QTextBlockFormat &f)
{
    m_blockFormats.push_back(f);
    return int(m_blockFormats.size()) - 1;
}

int DocBuilder::addListFormat(const QTextListFormat &f)
{
    m_listFormats.push_back(f);
    return int(m_listFormats.size()) - 1;
}

int DocBuilder::addListTemplate(ListTemplate t)
{
    m_listTemplates.push_back(std::move(t));
    return int(m_listTemplates.size()) - 1;
}

QString formatNumber(int n, ListKind kind)
{
    switch (kind) {
    case ListKind::LowerAlpha:
    case ListKind::UpperAlpha: {
        if (n <= 0)
            return QString::number(n);
        QString s;
        for (int v = n; v > 0; v = (v - 1) / 26)
            s.prepend(QChar(u'a' + (v - 1) % 26));
        return kind == ListKind::UpperAlpha ? s.toUpper() : s;
    }
    case ListKind::LowerRoman:
    case ListKind::UpperRoman: {
        if (n <= 0 || n >= 4000)
            return QString::number(n);
        static const std::pair<int, const char *> parts[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
        QString s;
        for (const auto &[value, letters] : parts)
            for (; n >= value; n -= value)
                s += QLatin1String(letters);
        return kind == ListKind::UpperRoman ? s.toUpper() : s;
    }
    default:
        return QString::number(n);
    }
}

int DocBuilder::listKey(int source, int id, int kind)
{
    // The same (source, id, kind) always gets the same index into m_listKeys.
    auto key = std::make_tuple(source, id, kind);
    auto it = m_listKeyIndex.find(key);
    if (it != m_listKeyIndex.end())
        return it->second;
    m_listKeys.push_back({source, id, kind});
    const int index = int(m_listKeys.size()) - 1;
    m_listKeyIndex.emplace(key, index);
    return index;
}

void DocBuilder::dropEmptyRuns(Para &para)
{
    // Runs starting at or past the end of the text cover no characters, so they are trimmed from
    // the back.
    while (!para.runs.empty() && para.runs.back().start >= int(para.text.size()))
        para.runs.pop_back();
}

// For example, text "abcdef" with runs at 0, 1, 2 and 4, erasing [1, 3): 0 stays, 1 and 2 both map
// to 1 and the later replaces the earlier, 4 becomes 2. The result is "adef" with runs 0, 1, 2.
void DocBuilder::eraseText(Para &para, int from, int to)
{
    from = std::clamp(from, 0, int(para.text.size()));
    to = std::clamp(to, from, int(para.text.size()));
    if (from == to)
        return;
    para.text.remove(from, to - from);
    // Runs that started inside the range start where it was; of those, the last
    // one goes on past it.
    std::vector<Run> runs;
    runs.reserve(para.runs.size());
    for (Run r : para.runs) {
        r.start = r.start < from ? r.start : r.start <= to ? from : r.start - (to - from);
        if (!runs.empty() && runs.back().start == r.start)
            runs.back() = r;
        else
            runs.push_back(r);
    }
    para.runs = std::move(runs);
}

// Only the last character takes the changed property. For "abc" with one run at 0, a copy of the
// format is appended and a run starting at 2 uses it; earlier characters keep the old format.
void DocBuilder::setOnLastCharacter(Para &para, std::vector<QTextCharFormat> &formats, int property,
                                    const QVariant &value)
{
    dropEmptyRuns(para);
    if (para.runs.empty() || para.text.isEmpty())
        return;
    Run &last = para.runs.back();
    const int lastChar = int(para.text.size()) - 1;
    QTextCharFormat f = formats[std::size_t(last.format)];
    f.setProperty(property, value);
    formats.push_back(f);
    const int index = int(formats.size()) - 1;
    if (last.start == lastChar)
        last.format = index;
    else
        para.runs.push_back(Run{index, lastChar});
}

// ---- routing ----

TableBuf &DocBuilder::openTable(int level)
{
    // Levels are 1-based. Asking for level 2 when none is open creates two empty buffers.
    while (int(m_tables.size()) < level)
        m_tables.push_back(std::make_unique<TableBuf>());
    return *m_tables[std::size_t(level - 1)];
}

void DocBuilder::closeTablesDeeperThan(int level)
{
    // Tables close from the innermost outward. A closed table becomes an item in its parent's open
    // cell, or is written out when no parent is left.
    while (int(m_tables.size()) > level) {
        std::unique_ptr<TableBuf> t = std::move(m_tables.back());
        m_tables.pop_back();
        // A table cut short keeps what it has: the open cell and row become a last row.
        if (!t->cell.items.empty())
            t->cells.push_back(std::move(t->cell));
        if (!t->cells.empty())
            t->rows.push_back(RowBuf{t->lastDef, std::move(t->cells)});
        t->cells.clear();
        // A table that never got a row produces nothing.
        if (t->rows.empty())
            continue;
        if (m_tables.empty()) {
            if (m_text)
                emitTableText(*t, m_slot);
            else
                emitTable(m_cursor, *t, m_slot);
            // A table was written last, so finish adds no closing block for a paragraph mark.
            m_lastEndedByMark = false;
        } else {
            m_tables.back()->cell.items.emplace_back(std::move(t));
        }
    }
}

void DocBuilder::paragraph(Para &para, int level)
{
    level = std::clamp(level, 0, kMaxTableDepth);
    // Deeper tables close first. A paragraph at level 1 after a nested level-2 table thus ends
    // that nested table before joining the outer cell.
    closeTablesDeeperThan(level);
    if (level == 0) {
        if (m_text)
            emitParaText(para, m_slot);
        else
            emitPara(m_cursor, para, m_slot);
        m_lastEndedByMark = para.endedByMark;
        // The paragraph's contents were used or moved, so it is cleared for the caller to refill.
        para.clear();
        return;
    }
    TableBuf &t = openTable(level);
    t.cell.items.emplace_back(std::move(para));
    para.clear();
}

void DocBuilder::endCell(Para &para, int level)
{
    // A cell always belongs to some table, so its level is at least 1.
    level = std::clamp(level, 1, kMaxTableDepth);
    paragraph(para, level);
    TableBuf &t = openTable(level);
    t.cells.push_back(std::move(t.cell));
    t.cell = CellBuf();
}

void DocBuilder::endRow(int level, const RowDef &def)
{
    level = std::clamp(level, 1, kMaxTableDepth);
    closeTablesDeeperThan(level);
    TableBuf &t = openTable(level);
    if (!t.cell.items.empty()) { // text between the last cell and the row end
        t.cells.push_back(std::move(t.cell));
        t.cell = CellBuf();
    }
    // The row definition is kept without its half-built pending cell. A row with no cells is not
    // added, but its definition still serves a table cut short later.
    t.lastDef = def;
    t.lastDef.pending = CellDef();
    if (!t.cells.empty())
        t.rows.push_back(RowBuf{t.lastDef, std::move(t.cells)});
    t.cells.clear();
}

void DocBuilder::finish(Para &para, int level)
{
    // Text without a final paragraph mark is still written, marked as not ended by a mark.
    if (!para.empty()) {
        para.endedByMark = false;
        paragraph(para, level);
    }
    closeTablesDeeperThan(0);
    // Only when inserting into existing text: if the last paragraph ended with a mark, a new block
    // with the starting formats holds whatever follows the insertion point.
    if (!m_wholeDocument && m_lastEndedByMark && m_slot == Used)
        m_cursor.insertBlock(m_startBlockFormat, m_startCharFormat);
}

// ---- emission ----

void DocBuilder::emitItem(QTextCursor &cursor, Item &item, int &slot)
{
    if (auto *p = std::get_if<Para>(&item))
        emitPara(cursor, *p, slot);
    else
        emitTable(cursor, *std::get<std::unique_ptr<TableBuf>>(item), slot);
}

void DocBuilder::emitItemText(Item &item, int &slot)
{
    if (auto *p = std::get_if<Para>(&item))
        emitParaText(*p, slot);
    else
        emitTableText(*std::get<std::unique_ptr<TableBuf>>(item), slot);
}

void DocBuilder::emitParaText(const Para &para, int &slot)
{
    // What documentText() would give of this paragraph: separators become line breaks,
    // every other character (no-break spaces included) stays.
    if (slot == Used)
        m_text->append(QLatin1Char('\n'));
    slot = Used;
    const qsizetype start = m_text->size();
    m_text->append(para.text);
    // The pointers are taken after the append, which may reallocate the string.
    char16_t *p = reinterpret_cast<char16_t *>(m_text->data()) + start;
    char16_t *const end = reinterpret_cast<char16_t *>(m_text->data()) + m_text->size();
    for (; p != end; ++p) {
        switch (*p) {
        case QChar::LineSeparator: case QChar::ParagraphSeparator: case 0xFDD0: case 0xFDD1:
            *p = u'\n';
            break;
        default:
            break;
        }
    }
}

void DocBuilder::emitPara(QTextCursor &cursor, Para &para, int &slot)
{
    static const QTextBlockFormat noBlockFormat;
    static const QTextCharFormat noCharFormat;
    const QTextBlockFormat *bf = para.blockFormat >= 0 ? &m_blockFormats[std::size_t(para.blockFormat)] : &noBlockFormat;
    const QTextCharFormat &cf = para.charFormat >= 0 ? m_charFormats[std::size_t(para.charFormat)] : noCharFormat;

    // A block joins a list it continues through its format: cheaper than QTextList::add.
    ++m_paraSeq;
    bool newList = false;
    QTextList *list = listFor(para.list, newList);
    QTextBlockFormat inList;
    if (list) {
        inList = *bf;
        inList.setObjectIndex(list->objectIndex());
        bf = &inList;
    }
    // Fresh reuses the current empty block. Inline keeps the host block's format unless the
    // paragraph closed with a mark or belongs to a list. Otherwise a new block is inserted.
    if (slot == Fresh) {
        cursor.setBlockFormat(*bf);
        cursor.setBlockCharFormat(cf);
    } else if (slot == FreshCell) {
        // The character format of a cell's first block is the cell's own format:
        // add to it, keeping the cell's spans and shading.
        cursor.setBlockFormat(*bf);
        QTextCharFormat add = cf;
        add.clearProperty(QTextFormat::BackgroundBrush);
        cursor.mergeBlockCharFormat(add);
    } else if (slot == Inline) {
        if (para.endedByMark || list)
            cursor.setBlockFormat(*bf);
    } else {
        cursor.insertBlock(*bf, cf);
    }
    slot = Used;
    // The list is created after the block exists, so createList makes this block the list's first
    // item.
    if (newList)
        startList(cursor, para.list);

    const qsizetype size = para.text.size();
    const QChar *text = para.text.constData();
    // Runs are ordered by start, and each one lasts until the next begins. fromRawData wraps the
    // paragraph's text without copying it for the call.
    for (std::size_t i = 0; i < para.runs.size(); ++i) {
        const qsizetype start = para.runs[i].start;
        const qsizetype end = i + 1 < para.runs.size() ? para.runs[i + 1].start : size;
        if (end > start)
            cursor.insertText(QString::fromRawData(text + start, end - start),
                              m_charFormats[std::size_t(para.runs[i].format)]);
    }
}

QTextList *DocBuilder::listFor(const ListRef &ref, bool &startNew)
{
    // Legacy (\pn) lists end at the first paragraph outside them; list-table
    // lists go on across other paragraphs, and a level restarts under a higher one.
    startNew = false;
    // Every legacy list whose key differs from this paragraph's is closed, so such lists end at
    // the first paragraph outside them.
    for (auto it = m_legacyLists.begin(); it != m_legacyLists.end();) {
        if (it->first.first != ref.key) {
            m_lists.erase(it->first);
            it = m_legacyLists.erase(it);
        } else {
            ++it;
        }
    }
    if (ref.key < 0 || ref.format < 0)
        return nullptr;
    // Levels of the same key deeper than this one are closed. With (3,0), (3,1) and (3,2) open, a
    // level-1 item erases (3,2), and its later items restart.
    auto deeper = m_lists.upper_bound(std::make_pair(ref.key, ref.level));
    auto end = m_lists.lower_bound(std::make_pair(ref.key + 1, 0));
    for (auto it = deeper; it != end;) {
        m_legacyLists.erase(it->first);
        it = m_lists.erase(it);
    }
    auto it = m_lists.find(std::make_pair(ref.key, ref.level));
    // No list is open at this level, so the caller starts one through startList.
    if (it == m_lists.end()) {
        startNew = true;
        return nullptr;
    }
    // Qt marks every block of a list changed whenever one joins it, so a list
    // costs the square of its length. Very long lists go on in a fresh QTextList
    // that carries the number it starts from.
    OpenList &open = it->second;
    const int count = open.list->count();
    // Each QTextList takes up to 2000 items until 4,000,000 item-joins have been counted overall,
    // then only 64.
    const int cap = m_listWork < 4000000 ? 2000 : 64;
    // Editing one item makes Qt lay out everything from its list's first item to its
    // last again. Bullets show no numbers, so a bulleted list that other paragraphs
    // interrupt goes on in a fresh QTextList and an edit stays within its own run.
    const bool interrupted = open.lastPara != m_paraSeq - 1
                             && fromQtListStyle(open.list->format().style()) == ListKind::Bullet;
    if (count < cap && !interrupted) {
        m_listWork += count;
        open.lastPara = m_paraSeq;
        return open.list;
    }
    // The next QTextList continues numbering: after 2000 items at offset 0 it starts 2000 higher.
    // An interrupted bulleted list keeps its offset, since bullets show no numbers.
    m_chunkOffset = interrupted ? open.offset : open.offset + count;
    startNew = true;
    return nullptr;
}

void DocBuilder::startList(QTextCursor &cursor, const ListRef &ref)
{
    const auto key = std::make_pair(ref.key, ref.level);
    QTextListFormat format = m_listFormats[std::size_t(ref.format)];
    const int offset = m_chunkOffset;
    m_chunkOffset = 0;
    // The offset is added to the start number so numbering runs on across chunks.
    if (offset > 0)
        format.setProperty(ListStartAt, format.intProperty(ListStartAt) + offset);
    if (ref.levelTexts >= 0) {
        // Numbers of the levels above are fixed for the life of this list: a
        // higher-level item starts a new one.
        const ListTemplate &t = m_listTemplates[std::size_t(ref.levelTexts)];
        if (ref.level < int(t.levels.size())) {
            const QString &text = t.levels[std::size_t(ref.level)].text;
            // In level text, a character whose code is below 9 stands for that level's number. The
            // one equal to this level marks where Qt's own number goes; the text before it becomes
            // the prefix and the text after it the suffix.
            const qsizetype own = text.indexOf(QChar(char16_t(ref.level)));
            auto expand = [&](QStringView part) {
                QString out;
                for (QChar ch : part) {
                    const int k = ch.unicode();
                    if (k >= 9 || k >= int(t.levels.size())) {
                        out += ch;
                        continue;
                    }
                    // A parent level contributes the number of its last item: start 1, offset 0,
                    // three items gives 3. So level text "\x00.\x01." at level 1 gives prefix "3."
                    // and suffix ".".
                    int number = t.levels[std::size_t(k)].start;
                    auto parent = m_lists.find(std::make_pair(ref.key, k));
                    if (parent != m_lists.end())
                        number += parent->second.offset + std::max(parent->second.list->count() - 1, 0);
                    out += formatNumber(number, t.levels[std::size_t(k)].kind);
                }
                return out;
            };
            if (own >= 0) {
                format.setNumberPrefix(expand(QStringView(text).left(own)));
                format.setNumberSuffix(expand(QStringView(text).mid(own + 1)));
            }
        }
    }
    QTextList *list = cursor.createList(format);
    // The list is recorded with its offset and with this paragraph's number as the last one that
    // joined it.
    m_lists[key] = OpenList{list, offset, m_paraSeq};
    // Keys whose source is 0 go into m_legacyLists, which listFor closes at the next paragraph
    // with another key.
    if (m_listKeys[std::size_t(ref.key)].source == 0)
        m_legacyLists[key] = list;
}


} // namespace rtf::detail
