#include "rtf/RtfWriter.h"

#include "rtf/RtfModel.h"
#include "rtf/RtfWriterFormats.h"
#include "rtf/RtfWriterInfo.h"
#include "rtf/RtfWriterLists.h"
#include "rtf/RtfWriterOut.h"
#include "rtf/RtfWriterPict.h"
#include "rtf/RtfWriterTable.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <vector>

namespace rtf {

namespace {

using namespace wr;

// What the writer needs of one character format, worked out once per format index.
struct RunInfo {
    int state = 0;        // index into Writer::m_states
    bool image = false;
    QString fieldKey;     // runs with the same key form one field; empty: no field
    QByteArray fieldInst; // the instruction, escaped
    QByteArray footnote;  // raw {\footnote ...} written after the run
    bool footnoteMark = false; // an automatic footnote number, written as \chftn
    QStringList bookmarks;
};

// What the writer needs of one block format.
struct ParaInfo {
    QByteArray words; // after \pard and the table words
    QTextList *list = nullptr;
    bool sectionBreak = false;
};

enum class End { None, Par, Cell, NestCell };

// The font of the first character written: it becomes \f0, the font \plain returns to.
QString firstFamily(const QTextDocument *doc, int from)
{
    const QTextBlock block = doc->findBlock(from);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (frag.position() + frag.length() > from)
            return fontFamily(frag.charFormat(), doc->defaultFont());
    }
    return fontFamily(block.charFormat(), doc->defaultFont());
}

class Writer
{
public:
    Writer(const QTextDocument *doc, int from, int to);
    QByteArray write(bool wholeDocument);

private:
    void writeItems(QTextFrame::iterator it, QTextFrame::iterator end, int depth, bool endsCell);
    void writeTable(QTextTable *table, int depth);
    void writeCell(const QTextTableCell &cell, int depth);
    void writeBlock(const QTextBlock &block, int depth, End end);
    void writeRuns(const QTextBlock &block, int position);
    void openField(const RunInfo &run);
    void closeField();
    void setBookmarks(const QStringList &names);
    void paragraphStart(const QTextBlock &block, int depth);
    void changeState(int state);
    int stateFor(const QTextCharFormat &f);
    const RunInfo &runInfo(int formatIndex, const QTextCharFormat &f);
    const ParaInfo &paraInfo(const QTextBlock &block);
    bool intersects(int pos, int length) const
    {
        return m_whole || (m_from < m_to && pos < m_to && pos + length > m_from);
    }

    const QTextDocument *m_doc;
    int m_from;
    int m_to;
    bool m_whole = false; // every block and every paragraph mark, the last ones too
    QFont m_docFont;
    Out m_out;
    Tables m_tables;
    Lists m_lists;
    Pictures m_pictures;
    int m_textWidth;

    std::vector<CharState> m_states;
    QHash<QByteArray, int> m_stateByWords;
    QHash<quint64, QByteArray> m_changes;
    int m_state = 0; // the reader's character state at this point of the output

    std::vector<int> m_runOfFormat; // format index -> m_runs index, -1 unknown
    std::vector<RunInfo> m_runs;
    QHash<int, ParaInfo> m_paras;

    QByteArray m_lastPard; // paragraph words in force outside tables
    bool m_pardValid = false;
    QString m_openField;
    int m_stateBeforeField = 0;
    QStringList m_bookmarks;
};

Writer::Writer(const QTextDocument *doc, int from, int to)
    : m_doc(doc), m_from(from), m_to(to), m_docFont(doc->defaultFont()), m_tables(firstFamily(doc, from)),
      m_lists(m_tables), m_pictures(doc),
      m_textWidth(textWidthTwips(doc->rootFrame()->frameFormat().stringProperty(DocPageRtf)))
{
    CharState plain; // what \plain gives
    plain.enc = encodingOf(m_tables.charsetOf(0));
    m_states.push_back(plain);
    m_stateByWords.insert(QByteArray(), 0);
}

int Writer::stateFor(const QTextCharFormat &f)
{
    CharState s = charState(f, m_docFont, m_tables);
    auto it = m_stateByWords.constFind(s.full);
    if (it != m_stateByWords.constEnd())
        return it.value();
    const int id = int(m_states.size());
    m_stateByWords.insert(s.full, id);
    m_states.push_back(std::move(s));
    return id;
}

void Writer::changeState(int state)
{
    if (state == m_state)
        return;
    const quint64 key = (quint64(quint32(m_state)) << 32) | quint32(state);
    auto it = m_changes.constFind(key);
    if (it == m_changes.constEnd())
        it = m_changes.insert(key, stateChange(m_states[m_state], m_states[state]));
    m_out.words(it.value());
    m_state = state;
}

const RunInfo &Writer::runInfo(int index, const QTextCharFormat &f)
{
    if (index >= 0 && size_t(index) < m_runOfFormat.size() && m_runOfFormat[index] >= 0)
        return m_runs[m_runOfFormat[index]];
    RunInfo r;
    r.state = stateFor(f);
    r.image = f.isImageFormat();
    const QString instruction = f.stringProperty(CharFieldInstruction).trimmed();
    const bool linkField = instruction.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive);
    if (!instruction.isEmpty() && !(linkField && f.isAnchor())) {
        r.fieldKey = QLatin1Char('F') + QString::number(f.intProperty(CharFieldId)) + QLatin1Char(' ') + instruction;
        Out o;
        o.text(instruction);
        r.fieldInst = o.take();
    } else if (f.isAnchor() && !f.anchorHref().isEmpty()) {
        const QString href = f.anchorHref();
        r.fieldKey = QLatin1Char('L') + href;
        Out o;
        if (href.startsWith(u'#'))
            o.text(QLatin1String("HYPERLINK \\l \"") + href.mid(1) + QLatin1Char('"'));
        else
            o.text(QLatin1String("HYPERLINK \"") + QString(href).replace(u'"', QLatin1String("%22")) + QLatin1Char('"'));
        r.fieldInst = o.take();
    }
    const QByteArray footnote = rawBytes(f.stringProperty(CharFootnoteRtf)).trimmed();
    if (footnote.startsWith('{') && isBalancedGroup(footnote))
        r.footnote = footnote;
    r.footnoteMark = f.boolProperty(CharFootnoteMark);
    r.bookmarks = f.anchorNames();
    if (index < 0) { // not a format of the collection: not cached
        m_runs.push_back(std::move(r));
        return m_runs.back();
    }
    if (size_t(index) >= m_runOfFormat.size())
        m_runOfFormat.resize(index + 1, -1);
    m_runOfFormat[index] = int(m_runs.size());
    m_runs.push_back(std::move(r));
    return m_runs.back();
}

const ParaInfo &Writer::paraInfo(const QTextBlock &block)
{
    const int index = block.blockFormatIndex();
    auto it = m_paras.constFind(index);
    if (it != m_paras.constEnd())
        return it.value();
    const QTextBlockFormat f = block.blockFormat();
    ParaInfo p;
    p.words = paragraphWords(f, m_doc->indentWidth(), m_tables);
    p.list = block.textList();
    if (p.list)
        p.words += m_lists.paragraphWords(p.list);
    p.sectionBreak = f.boolProperty(ParaSectionBreak);
    return m_paras.insert(index, p).value();
}

QByteArray Writer::write(bool wholeDocument)
{
    m_whole = wholeDocument;
    // The header is known only once every run has been seen; room for it is kept in front,
    // sized from the formats it may list. Room that is never written costs no memory.
    qsizetype lists = 0;
    const QList<QTextFormat> formats = m_doc->allFormats();
    for (const QTextFormat &f : formats)
        lists += f.isListFormat();
    m_out.reserveFront(64 * 1024 + lists * 2048 + formats.size() * 64);
    m_out.reserve(qsizetype(qMax(0, m_to - m_from)) * 3 / 2 + 64 * 1024);
    QTextFrame *root = m_doc->rootFrame();
    writeItems(root->begin(), root->end(), 0, false);
    if (m_out.size() > 0 && !m_out.view().endsWith('\n'))
        m_out.newline();
    m_out.raw("}\r\n");

    Out head;
    head.raw("{\\rtf1\\ansi\\ansicpg1252\\deff0");
    head.newline();
    head.raw(m_tables.fontTable());
    head.newline();
    head.raw(m_tables.colourTable());
    head.newline();
    head.raw(m_lists.tables());
    head.raw("{\\*\\generator Quillet;}");
    if (wholeDocument) {
        const QTextFrameFormat rf = m_doc->rootFrame()->frameFormat();
        head.raw(infoGroup(rf));
        head.newline();
        head.raw(pageWords(rf));
        head.raw(backgroundWords(rf));
        head.word("viewkind", 4);
        head.word("uc", 1);
        head.raw(headerFooterGroups(rf));
    } else {
        head.word("viewkind", 4);
        head.word("uc", 1);
    }
    head.newline();
    return m_out.takeWithPrefix(head.take());
}

void Writer::writeItems(QTextFrame::iterator it, QTextFrame::iterator end, int depth, bool endsCell)
{
    bool lastWasBlock = false;
    while (it != end) {
        QTextFrame::iterator next = it;
        ++next;
        const bool last = next == end;
        if (QTextFrame *frame = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                writeTable(table, depth);
            else
                writeItems(frame->begin(), frame->end(), depth, false);
            lastWasBlock = false;
        } else {
            const QTextBlock block = it.currentBlock();
            if (block.isValid()) {
                End e = End::Par;
                if (endsCell && last)
                    e = depth > 1 ? End::NestCell : End::Cell;
                writeBlock(block, depth, e);
                lastWasBlock = true;
            }
        }
        it = next;
    }
    if (endsCell && !lastWasBlock) {
        // A cell must end in a paragraph.
        m_out.word("pard");
        m_out.word("intbl");
        if (depth > 1)
            m_out.word("itap", depth);
        m_out.word(depth > 1 ? "nestcell" : "cell");
        m_out.newline();
    }
}

void Writer::writeTable(QTextTable *table, int depth)
{
    if (table->firstPosition() >= m_to || table->lastPosition() < m_from)
        return;
    if (table->firstPosition() < m_from || table->lastPosition() > m_to) {
        // Part of a table: its cells' text, as plain paragraphs.
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() == r && cell.column() == c)
                    writeItems(cell.begin(), cell.end(), depth, false);
            }
        }
        return;
    }
    const int cellDepth = depth + 1;
    const QList<int> edges = columnEdges(table, m_textWidth);
    for (int r = 0; r < table->rows(); ++r) {
        const QByteArray row = rowDefinition(table, r, edges, m_tables);
        if (cellDepth == 1) {
            m_out.words(row);
            m_out.newline();
        }
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                writeCell(cell, cellDepth);
            } else {
                // Covered by a merged cell: an empty cell that carries the merge flag.
                m_out.word("pard");
                m_out.word("intbl");
                if (cellDepth > 1)
                    m_out.word("itap", cellDepth);
                m_out.word(cellDepth > 1 ? "nestcell" : "cell");
                m_out.newline();
            }
        }
        if (cellDepth == 1) {
            m_out.word("row");
        } else {
            m_out.raw("{\\*\\nesttableprops");
            m_out.words(row);
            m_out.word("nestrow");
            m_out.raw("}{\\nonesttables\\par}");
        }
        m_out.newline();
    }
    m_pardValid = false; // the next paragraph must leave the table with its own \pard
}

void Writer::writeCell(const QTextTableCell &cell, int depth)
{
    writeItems(cell.begin(), cell.end(), depth, true);
}

void Writer::paragraphStart(const QTextBlock &block, int depth)
{
    const ParaInfo &p = paraInfo(block);
    if (p.sectionBreak)
        m_out.word("sect"); // after the \par of the section's last paragraph, as Word writes it
    if (p.list)
        m_out.raw(m_lists.listTextGroup(p.list, block));
    if (depth == 0) {
        if (m_pardValid && m_lastPard == p.words)
            return; // the words in force are the same: RTF keeps them across \par
        m_out.word("pard");
        m_out.words(p.words);
        m_lastPard = p.words;
        m_pardValid = true;
        return;
    }
    m_pardValid = false;
    m_out.word("pard");
    m_out.word("intbl");
    if (depth > 1)
        m_out.word("itap", depth);
    m_out.words(p.words);
}

void Writer::writeBlock(const QTextBlock &block, int depth, End end)
{
    // Each position or format lookup of a block walks Qt's trees, which for millions of
    // paragraphs costs more than writing them. The whole document needs no positions: the
    // block's own offsets (from 0) are never clipped.
    const int length = block.length();
    const int pos = m_whole ? 0 : block.position();
    if (depth == 0 && !intersects(pos, length))
        return;
    paragraphStart(block, depth);
    if (length > 1)
        writeRuns(block, pos);

    const int separator = pos + length - 1;
    // A range that stops inside the paragraph ends without \par. The whole document ends every
    // paragraph with one, as word processors do: readers take the last mark as the end, not as
    // a new empty paragraph.
    if (end == End::Par && !m_whole && (separator < m_from || separator >= m_to))
        return;
    if (length == 1) {
        // An empty paragraph keeps its character format on the paragraph mark.
        const int index = block.charFormatIndex();
        const bool known = index >= 0 && size_t(index) < m_runOfFormat.size() && m_runOfFormat[index] >= 0;
        changeState(known ? m_runs[m_runOfFormat[index]].state : runInfo(index, block.charFormat()).state);
    }
    switch (end) {
    case End::Par: m_out.word("par"); break;
    case End::Cell: m_out.word("cell"); break;
    case End::NestCell: m_out.word("nestcell"); break;
    case End::None: break;
    }
    m_out.newline();
}

void Writer::writeRuns(const QTextBlock &block, int base)
{
    // Text fragment by fragment: QTextBlock::text() would look the block up in Qt's trees again.
    const int lo = qMax(m_from, base);
    const int hi = qMin(m_to, base + block.length() - 1);
    bool inMark = false; // one \chftn stands for all the digits of a footnote number
    int next = base; // fragment positions add up: cheaper than asking each one
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const int fpos = next;
        next += frag.length();
        const int s = qMax(fpos, lo);
        const int e = qMin(next, hi);
        if (s >= e)
            continue;
        const QString text = frag.text();
        const int index = frag.charFormatIndex();
        const RunInfo *run;
        if (index >= 0 && size_t(index) < m_runOfFormat.size() && m_runOfFormat[index] >= 0)
            run = &m_runs[m_runOfFormat[index]];
        else
            run = &runInfo(index, frag.charFormat());
        if (run->fieldKey != m_openField) {
            closeField();
            if (!run->fieldKey.isEmpty())
                openField(*run);
        }
        if (!run->bookmarks.isEmpty() || !m_bookmarks.isEmpty())
            setBookmarks(run->bookmarks);
        changeState(run->state);
        if (run->footnoteMark) {
            if (!inMark)
                m_out.word("chftn");
            inMark = true;
        } else if (run->image) {
            const QTextImageFormat image = frag.charFormat().toImageFormat();
            for (int i = s; i < e; ++i) {
                if (text.at(i - fpos) == QChar::ObjectReplacementCharacter)
                    m_pictures.write(m_out, image);
            }
        } else {
            m_out.text(QStringView(text).mid(s - fpos, e - s), m_states[run->state].enc);
        }
        if (!run->footnote.isEmpty()) {
            // Written once, after the last character of the run that carries it.
            QTextBlock::iterator following = it;
            ++following;
            const bool continues = !following.atEnd() && next < hi
                && following.fragment().charFormat().stringProperty(CharFootnoteRtf)
                    == frag.charFormat().stringProperty(CharFootnoteRtf);
            if (!continues) {
                m_out.raw(run->footnote);
                inMark = false;
            }
        }
        if (!run->footnoteMark)
            inMark = false;
    }
    setBookmarks({});
    closeField();
}

void Writer::openField(const RunInfo &run)
{
    m_stateBeforeField = m_state;
    m_out.raw("{\\field{\\*\\fldinst{");
    m_out.raw(run.fieldInst);
    m_out.raw("}}{\\fldrslt{");
    m_openField = run.fieldKey;
}

void Writer::closeField()
{
    if (m_openField.isEmpty())
        return;
    m_out.raw("}}}");
    m_state = m_stateBeforeField; // the group ends what was set inside it
    m_openField.clear();
}

void Writer::setBookmarks(const QStringList &names)
{
    if (names == m_bookmarks)
        return;
    for (const QString &n : std::as_const(m_bookmarks)) {
        if (!names.contains(n)) {
            m_out.raw("{\\*\\bkmkend ");
            m_out.text(n);
            m_out.close();
        }
    }
    for (const QString &n : names) {
        if (!m_bookmarks.contains(n)) {
            m_out.raw("{\\*\\bkmkstart ");
            m_out.text(n);
            m_out.close();
        }
    }
    m_bookmarks = names;
}

} // namespace

QByteArray writeDocument(const QTextDocument *doc)
{
    if (!doc)
        return {};
    Writer w(doc, 0, qMax(0, doc->characterCount() - 1));
    return w.write(true);
}

QByteArray writeRange(const QTextDocument *doc, int from, int to)
{
    if (!doc)
        return {};
    const int last = qMax(0, doc->characterCount() - 1);
    from = qBound(0, from, last);
    to = qBound(from, to, last);
    Writer w(doc, from, to);
    return w.write(false);
}

} // namespace rtf
