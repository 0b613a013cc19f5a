/*
 * Splits an RTF byte buffer into tokens that point into the input. next() skips CR and LF, returns
 * braces as group tokens and a run of plain bytes, up to the next backslash, brace or line break,
 * as one Text token. After a backslash it returns a \'hh byte, a control symbol, or a control word
 * with its optional signed parameter. Control word letters are mapped to Kw through one hash
 * table, built on the first lookup and shared by all tokenizers. takeBinary lets the caller pull
 * raw \bin bytes, which next() would otherwise read as text.
 */
#include "rtf/RtfTokenizer.h"

#include <array>
#include <cstring>
#include <limits>

namespace rtf {

namespace {

// Open-addressing table from control word letters to keyword, built once.
class KeywordTable
{
public:
    KeywordTable()
    {
        static constexpr const char *names[] = {
#define RTF_KW_NAME(name) #name,
            RTF_KEYWORDS(RTF_KW_NAME)
#undef RTF_KW_NAME
        };
        // Kw::Unknown marks an empty slot, so keyword i is stored as Kw(i + 1) and collisions
        // probe to the following slot.
        m_slots.fill(Slot{});
        for (std::size_t i = 0; i < std::size(names); ++i) {
            std::string_view n(names[i]);
            if (!n.empty() && n.back() == '_') // C++ keywords are spelt with a trailing _
                n.remove_suffix(1);
            std::size_t h = hash(n) & (kSize - 1);
            while (m_slots[h].kw != Kw::Unknown)
                h = (h + 1) & (kSize - 1);
            m_slots[h] = Slot{n, Kw(i + 1)};
        }
    }

    Kw find(std::string_view n) const
    {
        std::size_t h = hash(n) & (kSize - 1);
        // Probing ends at the first empty slot; the static_assert below keeps at least half the
        // slots empty, so this loop always ends.
        while (m_slots[h].kw != Kw::Unknown) {
            if (m_slots[h].name == n)
                return m_slots[h].kw;
            h = (h + 1) & (kSize - 1);
        }
        return Kw::Unknown;
    }

private:
    static constexpr std::size_t kSize = 2048;
    struct Slot {
        std::string_view name;
        Kw kw = Kw::Unknown;
    };
    static std::size_t hash(std::string_view n)
    {
        // FNV-1a, 32-bit.
        std::uint32_t h = 2166136261u;
        for (unsigned char c : n)
            h = (h ^ c) * 16777619u;
        return h;
    }
    std::array<Slot, kSize> m_slots;
};

// Below half of kSize, so probe chains stay short and find() always reaches an empty slot.
static_assert(std::size_t(Kw::Count) < 1024, "keyword table too small");

// Bytes that end a run of plain text.
constexpr std::array<bool, 256> makeStops()
{
    std::array<bool, 256> s{};
    s[std::size_t('\\')] = s[std::size_t('{')] = s[std::size_t('}')] = true;
    s[std::size_t('\r')] = s[std::size_t('\n')] = true;
    return s;
}
constexpr std::array<bool, 256> kStops = makeStops();

// OR with 0x20 folds ASCII upper case onto lower case, e.g. 'F' (0x46) becomes 'f' (0x66), so one
// range test covers both.
inline bool isLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

Kw lookupKeyword(std::string_view name)
{
    // Function-local static: built once, on the first call.
    static const KeywordTable table;
    return table.find(name);
}

Token Tokenizer::next()
{
    Token t;
    for (;;) {
        if (m_pos >= m_end)
            return t; // End
        const unsigned char c = static_cast<unsigned char>(*m_pos);
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        if (c == '{') {
            ++m_pos;
            t.type = Token::GroupOpen;
            return t;
        }
        if (c == '}') {
            ++m_pos;
            t.type = Token::GroupClose;
            return t;
        }
        if (c != '\\') {
            // c is not a stop byte here, so the run holds at least one byte.
            const char *start = m_pos;
            while (m_pos < m_end && !kStops[static_cast<unsigned char>(*m_pos)])
                ++m_pos;
            t.type = Token::Text;
            t.text = start;
            t.length = std::size_t(m_pos - start);
            return t;
        }
        break;
    }

    // A backslash.
    ++m_pos;
    if (m_pos >= m_end) { // a lone backslash at the end reads as nothing
        return t;
    }
    const unsigned char c = static_cast<unsigned char>(*m_pos);
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\'') {
            t.type = Token::Hex;
            // A digit that is not hex is not consumed and stays in the input, e.g. in "\'4z" the 4
            // is used and 'z' is read next as text.
            int hi = m_pos < m_end ? hexValue(static_cast<unsigned char>(*m_pos)) : -1;
            if (hi < 0) {
                t.validHex = false;
                return t;
            }
            ++m_pos;
            int lo = m_pos < m_end ? hexValue(static_cast<unsigned char>(*m_pos)) : -1;
            if (lo < 0) {
                t.validHex = false;
                return t;
            }
            ++m_pos;
            t.hex = std::uint8_t(hi * 16 + lo);
            return t;
        }
        t.type = Token::Symbol;
        t.symbol = char(c);
        return t;
    }

    const char *start = m_pos;
    while (m_pos < m_end && isLetter(static_cast<unsigned char>(*m_pos)))
        ++m_pos;
    t.type = Token::Word;
    std::size_t len = std::size_t(m_pos - start);
    // Names longer than 32 letters are cut to 32 and always report Kw::Unknown.
    t.name = std::string_view(start, len > 32 ? 32 : len);
    t.kw = len > 32 ? Kw::Unknown : lookupKeyword(t.name);

    bool negative = false;
    // A '-' is part of the parameter only when a digit follows; in "\li-x" it stays as text.
    if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end
        && isDigit(static_cast<unsigned char>(m_pos[1]))) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_end && isDigit(static_cast<unsigned char>(*m_pos))) {
        std::int64_t v = 0;
        while (m_pos < m_end && isDigit(static_cast<unsigned char>(*m_pos))) {
            // Adding stops once v passes the int32 maximum, so v cannot overflow, yet the
            // remaining digits are still consumed; "-99999999999" ends as the int32 minimum.
            if (v <= std::numeric_limits<std::int32_t>::max())
                v = v * 10 + (*m_pos - '0');
            ++m_pos;
        }
        if (negative)
            v = -v;
        if (v > std::numeric_limits<std::int32_t>::max())
            v = std::numeric_limits<std::int32_t>::max();
        if (v < std::numeric_limits<std::int32_t>::min())
            v = std::numeric_limits<std::int32_t>::min();
        t.hasParam = true;
        t.param = std::int32_t(v);
    }
    // Only one space is taken; a second space is text.
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos; // the delimiting space belongs to the word
    return t;
}

std::string_view Tokenizer::takeBinary(std::int64_t count)
{
    // Zero or a negative count leaves the position unchanged.
    if (count <= 0)
        return {};
    const std::int64_t left = m_end - m_pos;
    const std::size_t n = std::size_t(count < left ? count : left);
    std::string_view bytes(m_pos, n);
    m_pos += n;
    return bytes;
}

} // namespace rtf
