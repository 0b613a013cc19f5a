#pragma once
// Puts the paragraphs and tables the parser reads into a QTextDocument through
// one QTextCursor: one insertText per run of equal format, one insertBlock per
// paragraph, tables buffered row by row until they are complete.

#include "rtf/RtfReaderState.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <map>
#include <tuple>
#include <vector>

class QTextList;
class QTextTable;

namespace rtf::detail {

inline constexpr int kMaxTableDepth = 12;

// n as a list or note number of the given kind: 4 -> "iv", 28 -> "ab".
QString formatNumber(int n, ListKind kind);

// The level texts of a list-table list, for labels that show the numbers of
// the levels above ("1.2.").
struct ListTemplate {
    struct Level {
        QString text;          // \leveltext, level numbers as characters 0..8
        ListKind kind = ListKind::Decimal;
        int start = 1;
    };
    std::vector<Level> levels;
};
inline constexpr int kMaxTableColumns = 63;

class DocBuilder
{
public:
    // `wholeDocument`: the cursor is at the start of an emptied document, and a
    // last paragraph mark adds no empty paragraph. Otherwise the text goes in at
    // the cursor (paste).
    DocBuilder(QTextCursor cursor, bool wholeDocument);
    // Only the text: what QTextDocument::toPlainText() gives after a whole
    // document is read, appended to `plainText`.
    explicit DocBuilder(QString *plainText);
    bool textOnly() const { return m_text != nullptr; }

    int addCharFormat(const QTextCharFormat &f);
    const QTextCharFormat &charFormat(int index) const { return m_charFormats[std::size_t(index)]; }
    int addBlockFormat(const QTextBlockFormat &f);
    int addListFormat(const QTextListFormat &f);
    int addListTemplate(ListTemplate t);
    // A list identity: paragraphs with the same key and level share one QTextList.
    // `legacy` lists end at the first paragraph outside them.
    int listKey(int source, int id, int kind);

    // A finished paragraph at table depth `level` (0 = outside tables). The
    // paragraph is emptied (or taken over) on return.
    void paragraph(Para &para, int level);
    // A paragraph that ends a cell at `level`.
    void endCell(Para &para, int level);
    void endRow(int level, const RowDef &def);
    // Ends the reading: `para` (the text after the last paragraph mark, at table
    // depth `level`) is added when it has text, and open tables are closed.
    void finish(Para &para, int level);

    // Puts `value` on the last character read (footnotes ride on their mark).
    static void setOnLastCharacter(Para &para, std::vector<QTextCharFormat> &formats, int property,
                                   const QVariant &value);
    std::vector<QTextCharFormat> &charFormats() { return m_charFormats; }
    // Runs opened at the end of the text that never got any.
    static void dropEmptyRuns(Para &para);
    // Removes the characters [from, to) and their runs.
    static void eraseText(Para &para, int from, int to);

    QTextDocument *document() const { return m_text ? nullptr : m_cursor.document(); }
    // Where the inserted text ends.
    QTextCursor cursor() const { return m_cursor; }
    // The colour table, for cell shading and borders.
    void setColors(const std::vector<QColor> *colors) { m_colors = colors; }

private:
    void closeTablesDeeperThan(int level);
    TableBuf &openTable(int level);
    // What the block under the emitting cursor is ready for.
    enum Slot : int {
        Fresh = 0,  // empty: takes the next paragraph's format and text
        Inline = 1, // holds text of its own: the next paragraph's text goes in at the cursor
        Used = 2,   // the next paragraph needs a new block
        FreshCell = 3, // a cell's empty first block
    };
    void emitItem(QTextCursor &cursor, Item &item, int &slot);
    void emitItemText(Item &item, int &slot);
    void emitParaText(const Para &para, int &slot);
    void emitTableText(TableBuf &table, int &slot);
    void emitPara(QTextCursor &cursor, Para &para, int &slot);
    void emitTable(QTextCursor &cursor, TableBuf &table, int &slot);
    QTextList *listFor(const ListRef &ref, bool &startNew);
    void startList(QTextCursor &cursor, const ListRef &ref);
    QBrush borderBrush(const BorderSide &side) const;

    QTextCursor m_cursor;
    bool m_wholeDocument;
    int m_slot;                // what the cursor's block is ready for (see the .cpp)
    const std::vector<QColor> *m_colors = nullptr;
    QString *m_text = nullptr;
    bool m_lastEndedByMark = false;
    QTextBlockFormat m_startBlockFormat;
    QTextCharFormat m_startCharFormat;

    std::vector<QTextCharFormat> m_charFormats;
    std::vector<QTextBlockFormat> m_blockFormats;
    std::vector<QTextListFormat> m_listFormats;
    std::vector<ListTemplate> m_listTemplates;

    struct ListKeyDef {
        int source, id, kind;
    };
    std::vector<ListKeyDef> m_listKeys;
    std::map<std::tuple<int, int, int>, int> m_listKeyIndex;
    struct OpenList {
        QTextList *list = nullptr;
        int offset = 0; // items of the same list in earlier QTextLists
        qint64 lastPara = 0; // the paragraph that joined it last
    };
    std::map<std::pair<int, int>, OpenList> m_lists; // (key, level) -> list
    qint64 m_listWork = 0;  // blocks Qt has revisited for list additions so far
    int m_chunkOffset = 0;
    qint64 m_paraSeq = 0;   // paragraphs emitted so far
    std::map<std::pair<int, int>, QTextList *> m_legacyLists; // the \pn ones among them

    std::vector<std::unique_ptr<TableBuf>> m_tables; // open tables, outermost first
};

} // namespace rtf::detail
