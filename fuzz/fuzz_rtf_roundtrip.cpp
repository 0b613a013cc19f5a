// libFuzzer target: any bytes read as a document, written back (whole and a slice of it)
// and the result read again. Nothing may crash, and what the writer makes must be RTF.
// QTextDocument needs no QGuiApplication as long as nothing lays it out.

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QByteArray>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!rtf::looksLikeRtf(bytes))
        bytes.prepend("{\\rtf1 "); // let most inputs reach the parser

    QTextDocument doc;
    if (!rtf::readDocument(bytes, &doc).ok)
        return 0;
    const QByteArray written = rtf::writeDocument(&doc);
    QTextDocument again;
    if (!rtf::readDocument(written, &again).ok)
        std::abort(); // the writer's own output was refused

    // A slice whose ends come from the input, so the fuzzer steers them.
    const int count = doc.characterCount();
    const int from = size > 0 ? int(data[0]) % count : 0;
    const int to = size > 1 ? from + int(data[1]) % (count - from) : count - 1;
    QTextDocument slice;
    if (!rtf::readDocument(rtf::writeRange(&doc, from, to), &slice).ok)
        std::abort();
    return 0;
}
