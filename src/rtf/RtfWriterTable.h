#pragma once
// Table rows as RTF row definitions: \trowd, gap, left edge, alignment, and per cell the
// merge flags, vertical alignment, borders, shading and the right edge \cellx.

#include <QByteArray>
#include <QList>

class QTextTable;

namespace rtf::wr {

class Tables;

// Right edges of the columns in twips, from the left edge \trleft. Columns without a fixed
// width share what the text width leaves.
QList<int> columnEdges(const QTextTable *table, int textWidthTwips);

// Words from \trowd up to the last \cellx of row r.
QByteArray rowDefinition(const QTextTable *table, int row, const QList<int> &edges, Tables &tables);

// The width between the page margins in twips, from the document's kept page words
// (\paperw, \margl, \margr); 8640 when they say nothing.
int textWidthTwips(const QString &pageWords);

} // namespace rtf::wr
