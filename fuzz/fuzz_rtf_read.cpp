// libFuzzer target: any bytes read as a whole document, as plain text (which
// must agree with the document) and pasted into a document.
// QTextDocument needs no QGuiApplication as long as nothing lays it out.

#include "rtf/RtfReader.h"

#include <QByteArray>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!rtf::looksLikeRtf(bytes))
        bytes.prepend("{\\rtf1 "); // let most inputs reach the parser

    // The text-only reading must give exactly the text of the document.
    QTextDocument doc;
    if (rtf::readDocument(bytes, &doc).ok && rtf::plainText(bytes) != rtf::documentText(doc))
        __builtin_trap();

    QTextDocument pasted;
    pasted.setPlainText(QStringLiteral("ab\ncd"));
    QTextCursor cursor(&pasted);
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    rtf::insertAt(bytes, cursor);
    return 0;
}
