#pragma once
// Lists as RTF: one \listtable entry and one \listoverride per QTextList (bulleted ones
// of a level share one), each paragraph's
// legacy {\*\pn ...} group followed by its \ls/\ilvl, and the {\listtext ...} label for
// readers that know neither.

#include "rtf/RtfModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QTextBlock;
class QTextList;

namespace rtf::wr {

class Tables;

// The number of item n in a list of the kind: "12", "iv", "D", "ab"; bullets give "".
QString listNumberText(ListKind kind, int n);

struct ListInfo {
    int ls = 0;      // \ls index, from 1
    int level = 0;   // \ilvl
    ListKind kind = ListKind::Bullet;
    int start = 1;
    QString prefix;  // text before the number
    QString suffix;  // text after it
};

class Lists
{
public:
    explicit Lists(Tables &tables) : m_tables(tables) {}

    const ListInfo &info(QTextList *list);
    // Paragraph words of an item: the legacy numbering group, then \lsN and \ilvlN.
    QByteArray paragraphWords(QTextList *list);
    // The {\listtext ...\tab} group with the label of this item (items are counted in the
    // order they are asked for, from the block's own number the first time).
    QByteArray listTextGroup(QTextList *list, const QTextBlock &block);
    bool isEmpty() const { return m_order.isEmpty(); }
    // {\*\listtable ...}{\*\listoverridetable ...}
    QByteArray tables() const;

private:
    Tables &m_tables;
    QHash<QTextList *, ListInfo> m_info;
    QHash<QTextList *, QByteArray> m_words;
    QHash<QTextList *, int> m_next;
    QList<QTextList *> m_order;
    QHash<std::pair<int, int>, QTextList *> m_bulletByLevel; // (level, start) -> the list whose entry they share
};

} // namespace rtf::wr
