/*
 * Builds document-level RTF from properties of the root frame format: an info group of text
 * entries and timestamps, a page background shape, and page words and header and footer groups
 * kept verbatim from the file that was read. Each function works on its own and returns an empty
 * array when it has nothing valid to write.
 */
#include "rtf/RtfWriterInfo.h"

#include "rtf/RtfModel.h"
#include "rtf/RtfWriterOut.h"

#include <QColor>
#include <QDateTime>
#include <QTextFormat>

namespace rtf::wr {

namespace {

// Unset entries are skipped; group holds the opening brace and word, and close() ends the group.
void textEntry(Out &o, const QTextFrameFormat &f, int property, const char *group)
{
    const QString s = f.stringProperty(property);
    if (s.isEmpty())
        return;
    o.raw(group);
    o.text(s);
    o.close();
}

// Writes the stored date and time fields as they are, down to seconds; invalid or unset values
// write nothing.
void timeEntry(Out &o, const QTextFrameFormat &f, int property, const char *word)
{
    const QDateTime t = f.property(property).toDateTime();
    if (!t.isValid())
        return;
    o.open();
    o.word(word);
    o.word("yr", t.date().year());
    o.word("mo", t.date().month());
    o.word("dy", t.date().day());
    o.word("hr", t.time().hour());
    o.word("min", t.time().minute());
    o.word("sec", t.time().second());
    o.close();
}

} // namespace

QByteArray infoGroup(const QTextFrameFormat &f)
{
    Out o;
    o.raw("{\\info");
    // The size after the opening word shows whether any entry was added, so no empty info group is
    // written.
    const qsizetype empty = o.size();
    textEntry(o, f, DocInfoTitle, "{\\title ");
    textEntry(o, f, DocInfoSubject, "{\\subject ");
    textEntry(o, f, DocInfoAuthor, "{\\author ");
    textEntry(o, f, DocInfoOperator, "{\\operator ");
    textEntry(o, f, DocInfoKeywords, "{\\keywords ");
    textEntry(o, f, DocInfoComment, "{\\doccomm ");
    textEntry(o, f, DocInfoCompany, "{\\*\\company ");
    timeEntry(o, f, DocInfoCreated, "creatim");
    timeEntry(o, f, DocInfoRevised, "revtim");
    timeEntry(o, f, DocInfoPrinted, "printim");
    if (o.size() == empty)
        return {};
    o.close();
    return o.take();
}

QByteArray pageWords(const QTextFrameFormat &f)
{
    const QByteArray w = rawBytes(f.stringProperty(DocPageRtf)).trimmed();
    // Kept only when it starts with a control word and its braces balance, so it cannot open or
    // close a group around it.
    if (!w.startsWith('\\') || !isBalancedGroup(w))
        return {};
    return w;
}

QByteArray backgroundWords(const QTextFrameFormat &f)
{
    const QColor c = f.property(DocBackground).value<QColor>();
    if (!c.isValid())
        return {};
    // The fill colour of the background shape is BGR.
    const qint64 bgr = c.red() | (c.green() << 8) | (c.blue() << 16);
    Out o;
    o.word("viewbksp", 1);
    o.raw("{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv ");
    o.number(bgr);
    o.raw("}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fBackground}{\\sv 1}}}}}");
    return o.take();
}

QByteArray headerFooterGroups(const QTextFrameFormat &f)
{
    const QByteArray g = rawBytes(f.stringProperty(DocHeaderFooterRtf)).trimmed();
    // Kept only when it starts a group and its braces balance.
    if (!g.startsWith('{') || !isBalancedGroup(g))
        return {};
    return g;
}

} // namespace rtf::wr
