/*
 * Entry points that check the data starts with {\rtf, after an optional UTF-8 byte order mark and
 * white space, and then run a Parser from that offset into a DocBuilder. readDocument replaces a
 * whole document and copies the parser's document properties into the root frame. insertAt splices
 * the RTF in at a cursor, and plainText fills only a string. Data that is not RTF gets a
 * translated message from refuse, and the target is not touched.
 */
#include "rtf/RtfReader.h"

#include "rtf/RtfDocBuilder.h"
#include "rtf/RtfParser.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace rtf {

namespace {

qsizetype rtfStart(const QByteArray &data)
{
    qsizetype i = 0;
    // Skips a UTF-8 byte order mark.
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i;
}

ReadResult refuse(const QByteArray &data)
{
    // Data holding only white space gets the "empty" message.
    if (data.trimmed().isEmpty())
        return {false, QCoreApplication::translate("rtf", "The file is empty; it holds no rich text.")};
    return {false, QCoreApplication::translate("rtf", "The file is not rich text (RTF): it does not begin with {\\rtf.")};
}

} // namespace

bool looksLikeRtf(const QByteArray &data)
{
    return QByteArrayView(data).sliced(rtfStart(data)).startsWith("{\\rtf");
}

ReadResult readDocument(const QByteArray &data, QTextDocument *doc)
{
    if (!doc)
        return {false, QStringLiteral("No document to read into.")};
    if (!looksLikeRtf(data))
        return refuse(data);
    // Undo is switched off for the read, so it records no undo steps, and is restored to its old
    // setting afterwards.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(doc);
        // Emptied inside the edit block, the whole reading is one insertion into an
        // empty document: an editor's layout then lays out what is on screen and
        // the rest in the background, instead of everything before it returns.
        // The page properties go in inside the block too, or they would ask for
        // a second layout of the whole document.
        cursor.beginEditBlock();
        doc->clear();
        // The true flags, which are false in insertAt, mark a whole-document read.
        detail::DocBuilder builder(cursor, true);
        detail::Parser parser(data, rtfStart(data), builder, true);
        parser.run();
        const QMap<int, QVariant> &props = parser.documentProperties();
        if (!props.isEmpty()) {
            QTextFrameFormat ff = doc->rootFrame()->frameFormat();
            for (auto it = props.constBegin(); it != props.constEnd(); ++it)
                ff.setProperty(it.key(), it.value());
            doc->rootFrame()->setFrameFormat(ff);
        }
        cursor.endEditBlock();
    }
    doc->setUndoRedoEnabled(undo);
    return {true, {}};
}

ReadResult insertAt(const QByteArray &data, QTextCursor &cursor)
{
    if (cursor.isNull() || !cursor.document())
        return {false, QStringLiteral("No document to read into.")};
    if (!looksLikeRtf(data))
        return refuse(data);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    {
        // Parsing works on a copy of the cursor. The caller's cursor takes the builder's final
        // cursor only once parsing is done.
        QTextCursor work(cursor);
        detail::DocBuilder builder(work, false);
        detail::Parser parser(data, rtfStart(data), builder, false);
        parser.run();
        cursor = builder.cursor();
    }
    cursor.endEditBlock();
    return {true, {}};
}

QString documentText(const QTextDocument &doc)
{
    // Both separators and the two further code points listed become newlines.
    QString text = doc.toRawText();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case QChar::LineSeparator: case QChar::ParagraphSeparator: case 0xFDD0: case 0xFDD1:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

QString plainText(const QByteArray &data, ReadResult *result)
{
    if (!looksLikeRtf(data)) {
        if (result)
            *result = refuse(data);
        return {};
    }
    QString text;
    // Reserves half the input's length up front.
    text.reserve(data.size() / 2);
    // This builder collects text into the string instead of building a document.
    detail::DocBuilder builder(&text);
    detail::Parser parser(data, rtfStart(data), builder, true);
    parser.run();
    if (result)
        *result = {true, {}};
    return text;
}

} // namespace rtf
