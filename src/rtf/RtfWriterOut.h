#pragma once
// The byte sink of the RTF writer: control words, numbers and escaped text written through
// a raw pointer into one growing buffer, with the delimiting space added only where a
// reader needs it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

namespace rtf::wr {

// The Windows-1252 byte of a UTF-16 unit at or above 0x80, or 0 when the code page has none.
unsigned char cp1252Byte(char16_t u);

// True when the bytes end in a control word (so text that follows may need a space).
bool endsWithControlWord(QByteArrayView bytes);

// True when every '{' has its '}' and none closes early (escaped braces ignored), so a raw
// piece kept from another file cannot break the document around it.
bool isBalancedGroup(QByteArrayView bytes);

// Raw RTF kept in a QString as bytes again (Latin-1 unless it holds wider characters).
QByteArray rawBytes(const QString &s);

class Out
{
public:
    // How the font of a run reads \'hh and plain bytes.
    enum class Enc : quint8 {
        Ansi,    // Windows-1252, the document's code page
        Unicode, // another code page: everything beyond ASCII as \uN
        Symbol,  // a symbol font: bytes stand for U+F020..U+F0FF
    };

    Out() = default;
    Out(const Out &) = delete;
    Out &operator=(const Out &) = delete;

    // Room for n more bytes without growing.
    void reserve(qsizetype n);
    // Leaves `n` bytes free in front of what is written next, for a prefix() later.
    void reserveFront(qsizetype n);
    qsizetype size() const { return m_cur - m_begin; }
    QByteArrayView view() const { return QByteArrayView(m_begin, m_cur - m_begin); }
    // Puts bytes before everything written, in the room reserveFront() left when it is
    // enough, and hands over the whole.
    QByteArray takeWithPrefix(QByteArrayView prefix);
    QByteArray take() { return takeWithPrefix({}); }

    // "\word" or "\wordN"; the next text gets a delimiting space when it needs one.
    void word(const char *w)
    {
        const qsizetype n = qsizetype(std::strlen(w));
        char *p = room(n + 1);
        *p++ = '\\';
        std::memcpy(p, w, size_t(n));
        m_cur = p + n;
        m_delim = true;
    }
    void word(const char *w, qint64 n)
    {
        word(w);
        number(n);
    }
    void number(qint64 n);
    // Prebuilt control words ("\b\i\fs20"), possibly ending in a group.
    void words(QByteArrayView ws)
    {
        if (ws.isEmpty())
            return;
        put(ws);
        m_delim = ws.back() != '}' && endsWithControlWord(ws);
    }
    // Anything else kept verbatim (groups, raw words read from a file).
    void raw(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        put(bytes);
        m_delim = endsWithControlWord(bytes);
    }
    void open() { byte('{'); }
    void close() { byte('}'); }
    void newline()
    {
        char *p = room(2);
        p[0] = '\r';
        p[1] = '\n';
        m_cur = p + 2;
        m_delim = false;
    }
    // Text of the document. In Ansi, characters of Windows-1252 above 127 go out as \'hh (the
    // euro sign as \'80); everything else not ASCII as \uN? (one UTF-16 unit each). In Symbol,
    // U+F0hh goes out as \'hh and ASCII as \uN?, so neither changes meaning on reading.
    void text(QStringView s, Enc enc = Enc::Ansi);
    // Raw bytes as hexadecimal, 128 digits a line.
    void hex(QByteArrayView data);

private:
    char *room(qsizetype n)
    {
        if (m_end - m_cur < n)
            grow(n);
        return m_cur;
    }
    void grow(qsizetype n);
    void put(QByteArrayView b)
    {
        char *p = room(b.size());
        std::memcpy(p, b.data(), size_t(b.size()));
        m_cur = p + b.size();
    }
    void byte(char c)
    {
        *room(1) = c;
        ++m_cur;
        m_delim = false;
    }
    void unicode(char *&p, char16_t u);
    void textChunk(const char16_t *s, qsizetype n, Enc enc);

    QByteArray m_store; // its size is the capacity; [m_begin, m_cur) is written
    char *m_begin = nullptr;
    char *m_cur = nullptr;
    char *m_end = nullptr;
    qsizetype m_front = 0; // bytes kept free before m_begin
    bool m_delim = false;
};

} // namespace rtf::wr
