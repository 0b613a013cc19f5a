#pragma once
// Document-level RTF kept in the root frame format: the {\info} group, the page words,
// the page background and the header and footer groups.

#include <QByteArray>

class QTextFrameFormat;

namespace rtf::wr {

// {\info{\title ...}...} from the DocInfo* properties; empty when none is set.
QByteArray infoGroup(const QTextFrameFormat &root);

// The page words, the background and the headers and footers as kept from the file; pieces
// that could break the document around them are dropped.
QByteArray pageWords(const QTextFrameFormat &root);
QByteArray backgroundWords(const QTextFrameFormat &root);
QByteArray headerFooterGroups(const QTextFrameFormat &root);

} // namespace rtf::wr
