/*
 * Writes each list two ways: a legacy {\*\pn} group with \ls in every list paragraph, and the
 * \listtable and \listoverridetable those \ls numbers refer to. Lists::info builds a ListInfo for
 * each QTextList on first use, numbering ls from 1 in that order, and the other methods read it.
 * The text of each {\listtext} comes from the list's kind and a per-list counter. tables() lists
 * only what info() has seen, so it belongs after all paragraphs.
 */
#include "rtf/RtfWriterLists.h"

#include "rtf/RtfWriterFormats.h"
#include "rtf/RtfWriterOut.h"

#include <QTextBlock>
#include <QTextList>

namespace rtf::wr {

namespace {

// Greedy subtraction from the largest value: 1994 takes m, cm, xc, iv, giving mcmxciv.
QString roman(int n, bool upper)
{
    static const struct {
        int value;
        const char *digits;
    } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString s;
    for (const auto &t : table) {
        while (n >= t.value) {
            s += QLatin1String(t.digits);
            n -= t.value;
        }
    }
    return upper ? s.toUpper() : s;
}

// Base 26 with no zero digit: 1 is a, 26 is z, 27 is aa, 28 is ab.
QString alpha(int n, bool upper)
{
    QString s;
    while (n > 0) {
        const int d = (n - 1) % 26;
        s.prepend(QChar((upper ? u'A' : u'a') + d));
        n = (n - 1) / 26;
    }
    return s;
}

// \levelnfc of the kinds (bullet 23, decimal 0, lower alpha 4, upper alpha 3, lower roman 2,
// upper roman 1).
int levelNfc(ListKind k)
{
    switch (k) {
    case ListKind::Decimal: return 0;
    case ListKind::UpperRoman: return 1;
    case ListKind::LowerRoman: return 2;
    case ListKind::UpperAlpha: return 3;
    case ListKind::LowerAlpha: return 4;
    default: return 23;
    }
}

const char *pnWord(ListKind k)
{
    switch (k) {
    case ListKind::UpperRoman: return "pnucrm";
    case ListKind::LowerRoman: return "pnlcrm";
    case ListKind::UpperAlpha: return "pnucltr";
    case ListKind::LowerAlpha: return "pnlcltr";
    default: return "pndec";
    }
}

} // namespace

// Letters need n above 0 and roman numerals 1..3999; outside that decimal digits are used. Bullets
// and other kinds give no number text.
QString listNumberText(ListKind kind, int n)
{
    switch (kind) {
    case ListKind::Decimal: return QString::number(n);
    case ListKind::LowerAlpha:
    case ListKind::UpperAlpha:
        return n > 0 ? alpha(n, kind == ListKind::UpperAlpha) : QString::number(n);
    case ListKind::LowerRoman:
    case ListKind::UpperRoman:
        return n > 0 && n < 4000 ? roman(n, kind == ListKind::UpperRoman) : QString::number(n);
    default: return {};
    }
}

const ListInfo &Lists::info(QTextList *list)
{
    auto it = m_info.find(list);
    if (it != m_info.end())
        return it.value();
    const QTextListFormat f = list->format();
    ListInfo in;
    // ls is the list's place in m_order plus one.
    in.ls = int(m_order.size()) + 1;
    // Qt indents start at 1 for the first level; RTF levels run 0..8.
    in.level = qBound(0, f.indent() - 1, 8);
    in.kind = fromQtListStyle(f.style());
    if (in.kind == ListKind::None)
        in.kind = ListKind::Bullet;
    in.start = f.hasProperty(ListStartAt) ? qBound(0, f.intProperty(ListStartAt), 32767) : 1;
    // Bullets carry no numbers to keep apart: all bulleted lists of a level share one
    // entry, however many runs the document splits them into.
    const auto sharedKey = std::make_pair(in.level, in.start);
    if (in.kind == ListKind::Bullet) {
        // A later bullet list with the same level and start gets a copy of the first one's info,
        // ls included, and is not added to m_order, so the list table has one entry for both.
        if (QTextList *same = m_bulletByLevel.value(sharedKey))
            return m_info.insert(list, m_info.value(same)).value();
        m_bulletByLevel.insert(sharedKey, list);
    }
    if (in.kind != ListKind::Bullet) {
        in.prefix = f.hasProperty(ListTextBefore) ? f.stringProperty(ListTextBefore) : f.numberPrefix();
        in.suffix = f.hasProperty(ListTextAfter) ? f.stringProperty(ListTextAfter)
                    : f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix()
                                                                    : QStringLiteral(".");
        in.prefix.truncate(8); // \leveltext holds at most a few characters around the number
        in.suffix.truncate(8);
    } else {
        // The Symbol font is registered now so the font table already holds it when the bullet
        // words name it.
        m_tables.symbolFont();
    }
    m_order.append(list);
    return m_info.insert(list, in).value();
}

QByteArray Lists::paragraphWords(QTextList *list)
{
    // The words are built once per list and then returned from the cache.
    auto it = m_words.constFind(list);
    if (it != m_words.constEnd())
        return it.value();
    const ListInfo &in = info(list);
    Out o;
    // The legacy group comes first and \ls after it: LibreOffice turns a {\*\pn} group into
    // a list numbered by its kind (1 for bullets, 2 for numbers) that wins over an \ls read
    // before it, and so swaps our first two lists. An \ls after the group wins instead.
    o.raw("{\\*\\pn");
    if (in.kind == ListKind::Bullet) {
        o.word("pnlvlblt");
        o.word("pnf", m_tables.symbolFont());
        o.word("pnindent", 360);
        o.raw("{\\pntxtb\\'b7}");
    } else {
        o.word("pnlvlbody");
        o.word(pnWord(in.kind));
        o.word("pnstart", in.start);
        o.word("pnindent", 360);
        if (!in.prefix.isEmpty()) {
            o.raw("{\\pntxtb");
            o.text(in.prefix);
            o.close();
        }
        if (!in.suffix.isEmpty()) {
            o.raw("{\\pntxta");
            o.text(in.suffix);
            o.close();
        }
    }
    o.close();
    o.word("ls", in.ls);
    // Level 0 is the default, so \ilvl is written only for deeper levels.
    if (in.level)
        o.word("ilvl", in.level);
    return m_words.insert(list, o.take()).value();
}

QByteArray Lists::listTextGroup(QTextList *list, const QTextBlock &block)
{
    const ListInfo &in = info(list);
    Out o;
    o.raw("{\\listtext");
    if (in.kind == ListKind::Bullet) {
        o.word("f", m_tables.symbolFont());
        o.raw("\\'b7");
    } else {
        auto it = m_next.find(list);
        // The counter starts at the list's start plus the item number of the first block asked for
        // (negative counted as 0) and goes up by one per call, so blocks must come in document
        // order: start 1 and item 0 give 1, then 2, 3.
        if (it == m_next.end())
            it = m_next.insert(list, in.start + qMax(0, list->itemNumber(block)));
        const int n = it.value()++;
        o.text(in.prefix + listNumberText(in.kind, n) + in.suffix);
    }
    // \tab separates the number from the paragraph text.
    o.word("tab");
    o.close();
    return o.take();
}

QByteArray Lists::tables() const
{
    // With no lists neither table is written.
    if (m_order.isEmpty())
        return {};
    Out o;
    o.raw("{\\*\\listtable");
    for (QTextList *list : m_order) {
        const ListInfo &in = m_info[list];
        o.raw("\r\n{\\list");
        o.word("listtemplateid", 1000 + in.ls);
        // Every list gets nine levels with the same number format and start.
        for (int level = 0; level < 9; ++level) {
            // Left aligned and followed by a tab are the defaults; nine of these add up.
            o.raw("{\\listlevel");
            o.word("levelnfc", levelNfc(in.kind));
            o.word("levelstartat", in.start);
            o.raw("{\\leveltext");
            if (in.kind == ListKind::Bullet) {
                o.raw("\\'01\\u8226 ?;}{\\levelnumbers;}");
            } else {
                // A length byte, then the text with the level's number as the byte \'0N.
                const qsizetype length = in.prefix.size() + 1 + in.suffix.size();
                o.raw(QByteArray("\\'") + QByteArray::number(int(length), 16).rightJustified(2, '0'));
                o.text(in.prefix);
                o.raw(QByteArray("\\'0") + QByteArray::number(level));
                o.text(in.suffix);
                o.raw(";}{\\levelnumbers\\'");
                o.raw(QByteArray::number(int(in.prefix.size()) + 1, 16).rightJustified(2, '0'));
                o.raw(";}");
            }
            o.close();
        }
        o.raw("{\\listname ;}");
        o.word("listid", in.ls);
        o.close();
    }
    o.raw("}\r\n{\\*\\listoverridetable");
    // Each override maps ls N to listid N with no level overrides, which is what the paragraphs'
    // \ls words point at.
    for (QTextList *list : m_order) {
        const ListInfo &in = m_info[list];
        o.raw("{\\listoverride");
        o.word("listid", in.ls);
        o.word("listoverridecount", 0);
        o.word("ls", in.ls);
        o.close();
    }
    o.raw("}\r\n");
    return o.take();
}

} // namespace rtf::wr
