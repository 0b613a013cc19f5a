#pragma once
// Splits RTF bytes into tokens without copying: groups, control words with their
// parameter, control symbols, \'hh bytes and runs of plain text.

#include "rtf/RtfKeywords.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf {

struct Token {
    enum Type : std::uint8_t {
        End,        // no more input
        GroupOpen,  // {
        GroupClose, // }
        Word,       // \name or \nameN
        Symbol,     // \x for a non-letter x (\' is reported as Hex)
        Hex,        // \'hh: byte in `hex`
        Text,       // plain bytes [text, text + length), never containing \ { } CR LF
    };
    Type type = End;
    Kw kw = Kw::Unknown;       // for Word
    bool hasParam = false;     // for Word
    bool validHex = true;      // for Hex: false when the two digits were not both hex
    char symbol = 0;           // for Symbol
    std::uint8_t hex = 0;      // for Hex
    std::int32_t param = 0;    // for Word, clamped to 32-bit signed
    std::string_view name;     // for Word: its letters
    const char *text = nullptr;
    std::size_t length = 0;
};

class Tokenizer
{
public:
    Tokenizer(const char *data, std::size_t size) : m_begin(data), m_pos(data), m_end(data + size) {}

    Token next();

    // Raw bytes after \binN: at most `count`, never past the end of the input.
    std::string_view takeBinary(std::int64_t count);

    std::size_t offset() const { return std::size_t(m_pos - m_begin); }
    const char *data() const { return m_begin; }
    bool atEnd() const { return m_pos >= m_end; }

private:
    const char *m_begin;
    const char *m_pos;
    const char *m_end;
};

// Value of one hex digit, or -1.
inline int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace rtf
