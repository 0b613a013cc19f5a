// libFuzzer target: any bytes decoded as a plain-text file. The text never holds a
// CR, a byte-for-byte encoding keeps every byte, and saving the text as UTF-8 and
// decoding it again gives the same text.

#include "document/FileIO.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const fileio::DecodedText decoded = fileio::decodePlainText(bytes);
    if (decoded.text.contains(QChar(u'\r')))
        std::abort();

    if (decoded.encoding == fileio::TextEncoding::Windows1252) {
        const qsizetype crlf = QByteArray(bytes.data(), bytes.size()).count("\r\n");
        if (decoded.text.size() != bytes.size() - crlf)
            std::abort();
    }

    // What the program saves reads back as the same text, for text UTF-8 can carry.
    // A leading U+FEFF would be written as a byte-order mark and read as one.
    const QString &text = decoded.text;
    bool separators = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1
            || u == QChar::ObjectReplacementCharacter) {
            separators = true;
            break;
        }
    }
    if (text.isValidUtf16() && !text.startsWith(QChar(0xFEFF)) && !separators) {
        for (const fileio::LineBreak style : {fileio::LineBreak::Lf, fileio::LineBreak::CrLf}) {
            const QByteArray saved = fileio::encodePlainText(text, style);
            const fileio::DecodedText again = fileio::decodePlainText(saved);
            if (again.text != text || again.encoding != fileio::TextEncoding::Utf8)
                std::abort();
            if (text.contains(QChar(u'\n')) && again.lineBreak != style)
                std::abort();
        }
    }
    return 0;
}
