/*
 * Builds the row-definition words of an RTF table from a QTextTable. columnEdges turns the column
 * width constraints into cumulative right edges in twips. rowDefinition writes one row's \trowd
 * prefix and, for each cell, its merge, alignment, border, shading and \cellx words, using those
 * edges. textWidthTwips supplies the text width the edges are sized against, and colours go
 * through Tables to get their index.
 */
#include "rtf/RtfWriterTable.h"

#include "rtf/RtfModel.h"
#include "rtf/RtfWriterFormats.h"

#include <QRegularExpression>
#include <QTextTable>

namespace rtf::wr {

namespace {

// Appends no delimiter; the backslash of the next word ends this one.
void addWord(QByteArray &out, const char *w)
{
    out.append('\\');
    out.append(w);
}

void addWord(QByteArray &out, const char *w, qint64 n)
{
    out.append('\\');
    out.append(w);
    out.append(QByteArray::number(n));
}

const char *borderStyleWord(QTextFrameFormat::BorderStyle s)
{
    switch (s) {
    case QTextFrameFormat::BorderStyle_Dotted: return "brdrdot";
    case QTextFrameFormat::BorderStyle_Dashed: return "brdrdash";
    case QTextFrameFormat::BorderStyle_Double: return "brdrdb";
    case QTextFrameFormat::BorderStyle_DotDash: return "brdrdashd";
    case QTextFrameFormat::BorderStyle_DotDotDash: return "brdrdashdd";
    case QTextFrameFormat::BorderStyle_Groove: return "brdrengrave";
    case QTextFrameFormat::BorderStyle_Ridge: return "brdremboss";
    case QTextFrameFormat::BorderStyle_Inset: return "brdrinset";
    case QTextFrameFormat::BorderStyle_Outset: return "brdroutset";
    case QTextFrameFormat::BorderStyle_None: return "brdrnone";
    default: return "brdrs";
    }
}

// One cell side: its RTF word and the three format properties it is read from.
struct Side {
    const char *word;
    QTextFormat::Property width, style, brush;
};

const Side kSides[4] = {
    {"clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
     QTextFormat::TableCellTopBorderBrush},
    {"clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
     QTextFormat::TableCellLeftBorderBrush},
    {"clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
     QTextFormat::TableCellBottomBorderBrush},
    {"clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
     QTextFormat::TableCellRightBorderBrush},
};

} // namespace

// Fixed widths convert from pixels, and percentages take their share of textWidth. Any other
// constraint, including a missing one, leaves the column open.
QList<int> columnEdges(const QTextTable *table, int textWidth)
{
    const QTextTableFormat f = table->format();
    const int columns = table->columns();
    const QList<QTextLength> constraints = f.columnWidthConstraints();
    QList<int> widths(columns, -1);
    int known = 0;
    int open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength l = constraints.value(c);
        if (l.type() == QTextLength::FixedLength)
            widths[c] = pxToTwips(l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            widths[c] = qRound(l.rawValue() * textWidth / 100.0);
        if (widths[c] >= 0)
            known += widths[c];
        else
            ++open;
    }
    if (open) {
        // Open columns split what is left evenly. When that is under 360 twips, an even split of
        // the whole text width is used instead, never below 360. Example: 8640 wide, three
        // columns, one fixed at 2000, so the other two get 3320 each.
        int share = (textWidth - known) / open;
        if (share < 360)
            share = qMax(360, textWidth / qMax(1, columns));
        for (int &w : widths) {
            if (w < 0)
                w = share;
        }
    }
    QList<int> edges;
    edges.reserve(columns);
    // Edges start at the table's left margin, and each column adds at least 1 twip, so edges
    // always increase.
    int x = pxToTwips(f.leftMargin());
    for (int w : widths) {
        x += qMax(1, w);
        edges.append(x);
    }
    return edges;
}

QByteArray rowDefinition(const QTextTable *table, int row, const QList<int> &edges, Tables &tables)
{
    const QTextTableFormat tf = table->format();
    QByteArray w = "\\trowd";
    // A gap of 108 twips is used when the table sets no padding.
    addWord(w, "trgaph", tf.hasProperty(QTextFormat::TableCellPadding) ? pxToTwips(tf.cellPadding()) : 108);
    addWord(w, "trleft", pxToTwips(tf.leftMargin()));
    if (tf.alignment() & Qt::AlignHCenter)
        addWord(w, "trqc");
    else if (tf.alignment() & Qt::AlignRight)
        addWord(w, "trqr");
    if (row < tf.headerRowCount())
        addWord(w, "trhdr");

    // The table's border applies to each side of a cell that sets neither width nor style there.
    const bool tableBorder = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    const int tableBorderTw = qBound(1, pxToTwips(tf.border()), 75);
    // Qt's own default table style is a thin outset line; a plain line is what other editors show for it.
    const char *tableStyle = tf.borderStyle() == QTextFrameFormat::BorderStyle_Outset
        ? "brdrs"
        : borderStyleWord(tf.borderStyle());
    // A zero index writes no \brdrcf for the table's borders.
    const int tableBorderColour =
        tableBorder && tf.borderBrush().style() != Qt::NoBrush ? tables.colour(tf.borderBrush().color()) : 0;

    for (int c = 0; c < table->columns() && c < edges.size(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        // A spanned cell reports its top-left origin, so the first row of a vertical span gets
        // \clvmgf and later rows get \clvmrg. The same test on columns gives \clmgf and \clmrg.
        if (cell.rowSpan() > 1)
            addWord(w, cell.row() == row ? "clvmgf" : "clvmrg");
        if (cell.columnSpan() > 1)
            addWord(w, cell.column() == c ? "clmgf" : "clmrg");
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
            addWord(w, "clvertalc");
        else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
            addWord(w, "clvertalb");
        for (const Side &side : kSides) {
            // A cell's own width or style on one side overrides the table's, with the missing half
            // taken from the table. A zero width or a None style leaves that side without a
            // border.
            if (cf.hasProperty(side.width) || cf.hasProperty(side.style)) {
                const qreal width = cf.hasProperty(side.width) ? cf.doubleProperty(side.width) : tf.border();
                const auto style = cf.hasProperty(side.style)
                    ? QTextFrameFormat::BorderStyle(cf.intProperty(side.style))
                    : tf.borderStyle();
                if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
                    continue;
                addWord(w, side.word);
                addWord(w, borderStyleWord(style));
                // Border widths are held to 1..75 twips.
                addWord(w, "brdrw", qBound(1, pxToTwips(width), 75));
                const QBrush b = cf.hasProperty(side.brush) ? cf.brushProperty(side.brush) : tf.borderBrush();
                if (b.style() != Qt::NoBrush)
                    addWord(w, "brdrcf", tables.colour(b.color()));
            } else if (tableBorder) {
                addWord(w, side.word);
                addWord(w, tableStyle);
                addWord(w, "brdrw", tableBorderTw);
                if (tableBorderColour)
                    addWord(w, "brdrcf", tableBorderColour);
            }
        }
        if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
            addWord(w, "clcbpat", tables.colour(cf.background().color()));
        // Every column's cell emits \cellx, merged ones too, so the row keeps one edge per column.
        addWord(w, "cellx", edges[c]);
    }
    return w;
}

// Each word is matched as a backslash, the word, then an optional minus and digits right after it.
// So "\margl1440" matches but "\marglsxn1440" does not, and the first match wins.
int textWidthTwips(const QString &pageWords)
{
    auto value = [&](const char *word, int fallback) {
        const QRegularExpression re(QStringLiteral("\\\\%1(-?\\d+)").arg(QLatin1String(word)));
        const QRegularExpressionMatch m = re.match(pageWords);
        return m.hasMatch() ? m.captured(1).toInt() : fallback;
    };
    // The defaults are 12240 wide with 1800 margins, giving 8640.
    // "\paperw11906\margl1440\margr1440" gives 9026, and any result under 720 falls back to 8640.
    const int width = value("paperw", 12240) - value("margl", 1800) - value("margr", 1800);
    return width >= 720 ? width : 8640;
}

} // namespace rtf::wr
