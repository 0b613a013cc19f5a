#include "rtf/RtfWriterOut.h"

namespace rtf::wr {

namespace {

// Unicode of the bytes 0x80..0x9F of Windows-1252 (0 where the code page leaves a hole).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

const char kHex[] = "0123456789abcdef";

} // namespace

// Units 0xA0..0xFF are the same byte in Windows-1252, so 0x00E9 gives 0xE9; the others are looked
// up in the 32-entry table.
unsigned char cp1252Byte(char16_t u)
{
    if (u >= 0xA0 && u <= 0xFF)
        return static_cast<unsigned char>(u);
    // The range test spares most units the linear scan; a zero entry in the table cannot match
    // here because u is at least 0x152.
    if (u < 0x152 || u > 0x2122)
        return 0;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

// Walks backwards over digits, an optional minus, then letters, and needs a backslash before the
// letters: "\fs20" gives true, while "\'e9" and "\~" give false.
bool endsWithControlWord(QByteArrayView b)
{
    qsizetype i = b.size();
    while (i > 0 && b[i - 1] >= '0' && b[i - 1] <= '9')
        --i;
    // The minus counts only when digits follow it, as in "\li-360"; a trailing lone "-" ends no
    // word.
    if (i > 0 && b[i - 1] == '-' && i < b.size())
        --i;
    const qsizetype letterEnd = i;
    while (i > 0 && ((b[i - 1] >= 'a' && b[i - 1] <= 'z') || (b[i - 1] >= 'A' && b[i - 1] <= 'Z')))
        --i;
    if (i == letterEnd || i == 0 || b[i - 1] != '\\')
        return false;
    // An odd run of backslashes: the last one starts a control word, not an escaped "\\".
    qsizetype slashes = 0;
    while (i > 0 && b[i - 1] == '\\') {
        --i;
        ++slashes;
    }
    return slashes % 2 == 1;
}

// Tracks nesting depth and fails as soon as it drops below zero, so "{\}}" is balanced and "}{" is
// not.
bool isBalancedGroup(QByteArrayView b)
{
    int depth = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const char c = b[i];
        if (c == '\\') {
            ++i; // skips an escaped brace or backslash
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

// Switches to UTF-8 as soon as one unit exceeds 0xFF; otherwise each unit maps back to one Latin-1
// byte.
QByteArray rawBytes(const QString &s)
{
    for (QChar c : s) {
        if (c.unicode() > 0xFF)
            return s.toUtf8();
    }
    return s.toLatin1();
}

// Capacity is counted after the m_front bytes: 100 used plus 10 asked gives 165, and never less
// than 64. resize may move the buffer, so all three pointers are rebuilt from data().
void Out::grow(qsizetype n)
{
    const qsizetype used = m_cur - m_begin;
    // Small pieces stay small: fresh pages cost more than the copying.
    const qsizetype capacity = qMax<qsizetype>(64, (used + n) * 3 / 2);
    m_store.resize(m_front + capacity);
    m_begin = m_store.data() + m_front;
    m_cur = m_begin + used;
    m_end = m_begin + capacity;
}

void Out::reserve(qsizetype n)
{
    if (m_end - m_cur < n)
        grow(n);
}

// Valid only before anything is written, because the free room is placed before m_begin when the
// buffer is first sized.
void Out::reserveFront(qsizetype n)
{
    Q_ASSERT(size() == 0);
    m_front = n;
    grow(0);
}

QByteArray Out::takeWithPrefix(QByteArrayView prefix)
{
    const qsizetype used = size();
    QByteArray result;
    // A null store means no room was ever reserved, and a prefix larger than the front room cannot
    // go in place, so both cases copy into a new array.
    if (prefix.size() <= m_front && !m_store.isNull()) {
        // Into the room in front, then dropping what is left of it: Qt moves the start of the
        // array instead of the bytes.
        if (!prefix.isEmpty())
            std::memcpy(m_begin - prefix.size(), prefix.data(), size_t(prefix.size()));
        m_store.resize(m_front + used);
        m_store.remove(0, m_front - prefix.size());
        result = std::move(m_store);
    } else {
        result.reserve(prefix.size() + used);
        result.append(prefix);
        if (used)
            result.append(m_begin, used);
    }
    // Every pointer and flag is reset, so the Out can be reused from empty.
    m_store = QByteArray();
    m_begin = m_cur = m_end = nullptr;
    m_front = 0;
    m_delim = false;
    return result;
}

void Out::number(qint64 n)
{
    char tmp[24];
    int len = 0;
    // Computes the magnitude without negating n itself, so INT64_MIN does not overflow: -5 gives
    // -(-4) + 1 = 5.
    quint64 v = n < 0 ? quint64(-(n + 1)) + 1 : quint64(n);
    // Digits come out lowest first into tmp and are reversed on output; the do-while makes 0 write
    // "0".
    do {
        tmp[len++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    // One extra byte is reserved for the sign.
    char *p = room(len + 1);
    if (n < 0)
        *p++ = '-';
    while (len)
        *p++ = tmp[--len];
    m_cur = p;
    m_delim = true;
}

void Out::unicode(char *&p, char16_t u)
{
    *p++ = '\\';
    *p++ = 'u';
    m_cur = p;
    number(static_cast<qint16>(u)); // RTF wants a signed 16-bit value
    p = m_cur;
    *p++ = '?';
}

void Out::text(QStringView s, Enc enc)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.data());
    qsizetype left = s.size();
    // In pieces, so that the room for the worst case (\u-12345? for each unit) stays small.
    while (left > 0) {
        const qsizetype n = qMin<qsizetype>(left, 512);
        textChunk(p, n, enc);
        p += n;
        left -= n;
    }
}

void Out::textChunk(const char16_t *s, qsizetype n, Enc enc)
{
    char *out = room(n * 10 + 1);
    const char16_t *end = s + n;
    const bool symbol = enc == Enc::Symbol;
    bool delim = m_delim;
    auto escape2 = [&](char c) {
        *out++ = '\\';
        *out++ = c;
        delim = false;
    };
    auto hexByte = [&](unsigned b) {
        *out++ = '\\';
        *out++ = '\'';
        *out++ = kHex[(b >> 4) & 15];
        *out++ = kHex[b & 15];
        delim = false;
    };
    auto uni = [&](char16_t u) {
        unicode(out, u);
        delim = false;
    };
    auto control = [&](const char *w, int len) {
        *out++ = '\\';
        std::memcpy(out, w, size_t(len));
        out += len;
        delim = true;
    };
    while (s < end) {
        const char16_t u = *s++;
        if (symbol && ((u >= 0xF020 && u <= 0xF0FF) || (u >= 0x20 && u < 0x7F))) {
            if (u >= 0xF020)
                hexByte(u & 0xFF);
            else
                uni(u);
            continue;
        }
        if (u >= 0x20 && u < 0x7F) {
            if (u == '\\' || u == '{' || u == '}') {
                escape2(char(u));
                continue;
            }
            // After a control word, a letter, digit or hyphen would be read as part of the word or
            // its parameter, and a space would be swallowed as its delimiter. One space is
            // therefore inserted first: "\b" followed by "old" becomes "\b old". Other punctuation
            // ends the word by itself.
            if (delim) {
                if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' '
                    || u == '-')
                    *out++ = ' ';
                delim = false;
            }
            // Plain ASCII stretches go out without further checks.
            *out++ = char(u);
            // The run stops at any unit that needs escaping or is not printable ASCII, and leaves
            // that unit to the main loop.
            while (s < end && *s >= 0x20 && *s < 0x7F && *s != '\\' && *s != '{' && *s != '}')
                *out++ = char(*s++);
            continue;
        }
        switch (u) {
        case '\t': control("tab", 3); continue;
        case '\n':
        case 0x0B:
        case 0x2028: control("line", 4); continue;
        case 0xA0: escape2('~'); continue;
        case 0xAD: escape2('-'); continue;
        case 0x2011: escape2('_'); continue;
        case 0x2029: // paragraph and frame markers are structure, written elsewhere
        case 0xFDD0:
        case 0xFDD1:
        case 0xFFFC: continue;
        default: break;
        }
        if (u < 0x20 || u == 0x7F)
            continue; // control characters have no place in the text
        if (enc == Enc::Ansi) {
            if (const unsigned char b = cp1252Byte(u)) {
                hexByte(b);
                continue;
            }
        }
        uni(u);
    }
    m_cur = out;
    m_delim = delim;
}

void Out::hex(QByteArrayView data)
{
    // A CRLF precedes every 64-byte line, the first included, so the output starts with a line
    // break; 130 bytes need 3 lines and 6 extra bytes.
    const qsizetype lines = (data.size() + 63) / 64;
    char *p = room(data.size() * 2 + lines * 2);
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i % 64 == 0) {
            *p++ = '\r';
            *p++ = '\n';
        }
        const unsigned char b = static_cast<unsigned char>(data[i]);
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 15];
    }
    m_cur = p;
    // Hex digits end no control word, so no delimiting space is owed.
    m_delim = false;
}

} // namespace rtf::wr
