/*
 * Turns the bytes of RTF text into UTF-16 for one code page at a time. codePageForCharset maps a
 * font charset to a page number. tableFor builds a Table once per page and keeps it in a
 * process-wide cache guarded by a mutex. Each table is filled from iconv or from Apple's tables
 * and says, for each byte, its character, whether it is dropped, and whether it starts a pair. A
 * ByteDecoder holds the current table and up to four pending bytes, and sends each decode call to
 * the UTF-8, double-byte or single-byte path. Double-byte pairs are converted lazily and
 * remembered in a cache that belongs to that decoder. setCodePage flushes any pending bytes before
 * it switches tables.
 */
#include "rtf/RtfCodepage.h"

#include "rtf/RtfCodepageMac.h"

#include <iconv.h>

#include <QByteArray>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

namespace rtf {

// A result of 0 means the charset defers to the document's code page. Two charsets can share a
// page: 82 and 130 both give 1361.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return kCodePageSymbol;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 82: return 1361; // Mac Johab: the Mac has no page of its own for it
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0; // 1 (default), 256 (Mac Word: the document's page), unknown
    }
}

namespace {

bool isDoubleByte(int cp)
{
    // These are the pages whose tables mark lead bytes, so decode sends them through decodeDbcs.
    // The Mac pages are answered by RtfCodepageMac.
    return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361 || detail::isMacDoubleByte(cp);
}

// glibc names to try for a code page number.
std::vector<QByteArray> iconvNames(int cp)
{
    // openIconv tries the names in this order and keeps the first one iconv accepts. Any page not
    // listed gets two generic spellings: for example, 1250 tries "CP1250" and then "WINDOWS-1250".
    switch (cp) {
    case kCodePageUtf8: return {"UTF-8"};
    case 10000: return {"MACINTOSH", "MAC"};
    case 10007: return {"MACCYRILLIC", "MAC-CYRILLIC", "CP10007"};
    case 10017: return {"MAC-UK", "MACUKRAINIAN"};
    case 10029: return {"MAC-CENTRALEUROPE", "MACCENTRALEUROPE"};
    case 10079: return {"MAC-IS", "MACICELAND"};
    // The Mac East Asian pages share their pairs with the Windows pages; the
    // single bytes that differ are Apple's (RtfCodepageMac).
    case 10001: return {"CP932", "SHIFT_JIS"};
    case 10002: return {"CP950", "BIG5"};
    case 10003: return {"CP949", "EUC-KR"};
    case 10008: return {"CP936", "GBK", "GB2312"};
    case 1361: return {"CP1361", "JOHAB"};
    case 932: return {"CP932", "WINDOWS-31J", "SHIFT_JIS"};
    case 936: return {"CP936", "GBK"};
    case 949: return {"CP949", "UHC"};
    case 950: return {"CP950", "BIG5"};
    default: break;
    }
    return {"CP" + QByteArray::number(cp), "WINDOWS-" + QByteArray::number(cp)};
}

// The target is UTF-16LE, so convertOne can read its output as little-endian units. If no name
// opens, the result is iconv_t(-1), and buildTable then falls back to the 1252 table.
iconv_t openIconv(int cp)
{
    for (const QByteArray &name : iconvNames(cp)) {
        iconv_t c = iconv_open("UTF-16LE", name.constData());
        if (c != iconv_t(-1))
            return c;
    }
    return iconv_t(-1);
}

// Converts `n` bytes completely; returns 0 when they are not one whole character.
char16_t convertOne(iconv_t c, const unsigned char *bytes, std::size_t n)
{
    // Resets the converter's shift state, so a failed or half-read earlier conversion cannot
    // change how these bytes are read.
    iconv(c, nullptr, nullptr, nullptr, nullptr);
    // Callers pass only one or two bytes, so four is enough room.
    char in[4];
    for (std::size_t i = 0; i < n; ++i)
        in[i] = char(bytes[i]);
    char out[16];
    char *ip = in, *op = out;
    std::size_t il = n, ol = sizeof out;
    // If the call fails, or input is left over (for example a lone lead byte), the bytes are not
    // one character and the result is 0.
    if (iconv(c, &ip, &il, &op, &ol) == std::size_t(-1) || il != 0)
        return 0;
    iconv(c, nullptr, nullptr, &op, &ol); // stateful pages (1258) hold the last letter back
    // Exactly two output bytes means one BMP unit. For example, a byte meaning U+00E9 writes E9
    // 00, which the next line assembles as 0x00E9.
    if (sizeof out - ol != 2)
        return 0; // nothing, or a pair of UTF-16 units: not representable here
    return char16_t(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

} // namespace

// In single, a 0 means the byte is dropped. lead marks bytes that wait for a trail byte.
// asciiCompatible lets decode append printable ASCII without a table lookup.
struct ByteDecoder::Table {
    int codePage = 0;
    bool asciiCompatible = true;
    bool dbcs = false;
    bool utf8 = false;
    char16_t single[256] = {}; // 0: dropped
    bool lead[256] = {};
};

namespace {

std::unique_ptr<ByteDecoder::Table> buildTable(int cp);

// Tables are never freed or replaced, and each is held by its own unique_ptr. A pointer returned
// here therefore stays valid for the life of the process, even while other threads add pages.
const ByteDecoder::Table *tableFor(int cp)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<ByteDecoder::Table>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(cp);
    if (it != cache.end())
        return it->second.get();
    std::unique_ptr<ByteDecoder::Table> t = buildTable(cp);
    const ByteDecoder::Table *raw = t.get();
    cache.emplace(cp, std::move(t));
    return raw;
}

std::unique_ptr<ByteDecoder::Table> buildTable(int cp)
{
    auto t = std::make_unique<ByteDecoder::Table>();
    t->codePage = cp;
    for (int b = 0; b < 0x80; ++b)
        t->single[b] = char16_t(b);
    // On the Symbol page, bytes from 0x20 up map into the private-use area: 0x41 becomes U+F041.
    // Because this also changes the ASCII range, the fast path is turned off.
    if (cp == kCodePageSymbol) {
        t->asciiCompatible = false;
        for (int b = 0x20; b < 256; ++b)
            t->single[b] = char16_t(0xF000 + b);
    } else if (cp == kCodePageUtf8) {
        // Only the flag is set here; decodeUtf8 does the decoding and never reads single.
        t->utf8 = true;
    } else if (const char16_t *high = detail::macHighHalf(cp)) {
        // A 0 in Apple's table leaves the byte's Latin-1 meaning: an undefined 0x80 stays U+0080.
        for (int b = 0x80; b < 256; ++b)
            t->single[b] = high[b - 0x80] ? high[b - 0x80] : char16_t(b);
    } else if (detail::isMacDoubleByte(cp)) {
        iconv_t c = openIconv(cp);
        // If no converter exists, the 1252 table is returned. tableFor stores it under the
        // requested page number.
        if (c == iconv_t(-1))
            return buildTable(1252);
        t->dbcs = true;
        for (int b = 0x80; b < 256; ++b) {
            const unsigned char byte = static_cast<unsigned char>(b);
            if (detail::isMacLeadByte(cp, byte)) {
                t->lead[b] = true;
                continue;
            }
            // -1 defers to the Windows page through iconv. If iconv cannot convert the byte alone,
            // convertOne gives 0 and the byte is dropped.
            const int apple = detail::macDoubleByteSingle(cp, byte);
            // Other bytes outside the lead range mean nothing on these pages.
            t->single[b] = apple >= 0 ? char16_t(apple) : convertOne(c, &byte, 1);
        }
        iconv_close(c);
    } else {
        iconv_t c = openIconv(cp);
        if (c == iconv_t(-1))
            return buildTable(1252);
        t->dbcs = isDoubleByte(cp);
        for (int b = 0x80; b < 256; ++b) {
            const unsigned char byte = static_cast<unsigned char>(b);
            char16_t u = convertOne(c, &byte, 1);
            // On a double-byte page, a byte that does not convert on its own is taken to be a lead
            // byte. On a single-byte page it keeps its Latin-1 value instead.
            if (u == 0 && t->dbcs) {
                t->lead[b] = true;
            } else {
                // Bytes a page leaves undefined keep their Latin-1 meaning, as Windows does.
                t->single[b] = u ? u : char16_t(b);
            }
        }
        iconv_close(c);
    }
    // On every page, control bytes other than tab map to 0, so both decode paths drop them.
    for (int b = 0; b < 0x20; ++b)
        t->single[b] = b == '\t' ? char16_t('\t') : char16_t(0);
    // If any printable ASCII byte is remapped, the fast path in decode would give wrong text, so
    // it is disabled for this page.
    if (t->asciiCompatible && !t->utf8) {
        for (int b = 0x20; b < 0x80; ++b)
            if (t->single[b] != char16_t(b))
                t->asciiCompatible = false;
    }
    return t;
}

} // namespace

// Double-byte pairs convert through iconv once and are remembered by the
// decoder, so no state is shared between threads.
struct ByteDecoder::DbcsCache {
    iconv_t conv = iconv_t(-1);
    // For example, lead 0x81 with trail 0x40 sits at (0x81 - 0x80) * 256 + 0x40 = 320. Besides 0,
    // the value 0xFFFF marks a pair already found invalid.
    std::vector<char16_t> pairs; // (lead - 0x80) * 256 + trail; 0 = not yet known
    ~DbcsCache()
    {
        if (conv != iconv_t(-1))
            iconv_close(conv);
    }
};

// A cache is built for a page the first time it is used and kept for the decoder's life. If conv
// failed to open, every pair decodes as invalid.
ByteDecoder::DbcsCache &ByteDecoder::dbcsCacheFor(int cp)
{
    auto &slot = m_dbcs[cp];
    if (!slot) {
        slot = std::make_unique<DbcsCache>();
        slot->conv = openIconv(cp);
        slot->pairs.assign(128 * 256, 0);
    }
    return *slot;
}

ByteDecoder::ByteDecoder() { m_table = tableFor(1252); m_codePage = 1252; }
ByteDecoder::~ByteDecoder() = default;

// Besides the listed DOS, East Asian, UTF-8 and Symbol pages, this accepts all of 1250-1258 and
// 10000-10082.
bool isKnownCodePage(int cp)
{
    switch (cp) {
    case 437: case 708: case 720: case 737: case 775: case 850: case 852: case 855: case 857:
    case 860: case 861: case 862: case 863: case 864: case 865: case 866: case 869: case 874:
    case 932: case 936: case 949: case 950: case 1361: case kCodePageUtf8: case kCodePageSymbol:
        return true;
    default:
        return (cp >= 1250 && cp <= 1258) || (cp >= 10000 && cp <= 10082);
    }
}

void ByteDecoder::setCodePage(int codePage, QString &out)
{
    // Asking for the current page does nothing, so a pending lead byte survives and can pair with
    // the next byte.
    if (codePage == m_codePage)
        return;
    flush(out);
    // An unknown page is stored as 1252, so codePage() then reports 1252 and not the number
    // requested.
    if (!isKnownCodePage(codePage)) // also keeps the table cache small
        codePage = 1252;
    m_codePage = codePage;
    m_table = tableFor(codePage);
}

void ByteDecoder::flush(QString &out)
{
    // A lead byte or partial UTF-8 sequence still waiting becomes one U+FFFD. A decoder with
    // nothing pending appends nothing.
    if (m_pendingCount > 0)
        out.append(QChar(QChar::ReplacementCharacter));
    m_pendingCount = 0;
}

void ByteDecoder::decode(const char *bytes, qsizetype n, QString &out)
{
    if (n <= 0)
        return;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    if (m_table->utf8) {
        decodeUtf8(p, n, out);
        return;
    }
    if (m_table->dbcs) {
        decodeDbcs(p, n, out);
        return;
    }
    if (m_table->asciiCompatible) {
        qsizetype i = 0;
        // Scans for printable ASCII. Any control byte or byte of 0x80 or above leaves this
        // shortcut for the table loop.
        while (i < n && p[i] >= 0x20 && p[i] < 0x80)
            ++i;
        if (i == n) {
            out.append(QLatin1StringView(bytes, n));
            return;
        }
    }
    // Each byte yields at most one unit, so n units are reserved and the unused tail is cut off
    // afterwards.
    const qsizetype old = out.size();
    out.resize(old + n);
    char16_t *d = reinterpret_cast<char16_t *>(out.data()) + old;
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = m_table->single[p[i]];
        if (u)
            d[w++] = u;
    }
    out.truncate(old + w);
}

void ByteDecoder::decodeDbcs(const unsigned char *p, qsizetype n, QString &out)
{
    DbcsCache &cache = dbcsCacheFor(m_codePage);
    const qsizetype old = out.size();
    // One extra unit is reserved because a lead byte left over from the previous call can make
    // this call's first byte produce two units: U+FFFD, then that byte read on its own.
    out.resize(old + n + 1);
    char16_t *d = reinterpret_cast<char16_t *>(out.data()) + old;
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (m_pendingCount) {
            const unsigned char lead = m_pending[0];
            m_pendingCount = 0;
            // The pair's cache slot is filled at most once, so iconv sees each distinct pair only
            // once per decoder.
            char16_t &slot = cache.pairs[(lead - 0x80) * 256 + b];
            if (slot == 0) {
                const unsigned char pair[2] = {lead, b};
                char16_t u = cache.conv != iconv_t(-1) ? convertOne(cache.conv, pair, 2) : 0;
                // The value 0xFFFF records an invalid pair, so the failure is not sent to iconv
                // again.
                slot = u ? u : char16_t(0xFFFF);
            }
            if (slot != 0xFFFF) {
                d[w++] = slot;
                continue;
            }
            // The lead byte becomes U+FFFD and execution falls through. The current byte may
            // itself be a lead byte or a single character.
            d[w++] = QChar::ReplacementCharacter;
            // The second byte was not a trail byte: read it on its own.
        }
        // A lead byte at the end of the input stays pending into the next decode call.
        if (m_table->lead[b]) {
            m_pending[0] = b;
            m_pendingCount = 1;
            continue;
        }
        const char16_t u = m_table->single[b];
        if (u)
            d[w++] = u;
    }
    out.truncate(old + w);
}

void ByteDecoder::decodeUtf8(const unsigned char *p, qsizetype n, QString &out)
{
    const qsizetype old = out.size();
    // A sequence begun in an earlier call can finish here as a surrogate pair, or be broken into
    // U+FFFD plus a byte. Either way this call can produce more units than bytes it reads.
    out.resize(old + n + 2);
    char16_t *d = reinterpret_cast<char16_t *>(out.data()) + old;
    qsizetype w = 0;
    auto need = [](unsigned char lead) {
        // The sequence length follows from its lead byte: 0xC2-0xDF gives 2, 0xE0-0xEF gives 3,
        // 0xF0-0xF4 gives 4.
        return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (m_pendingCount) {
            if ((b & 0xC0) == 0x80) {
                m_pending[m_pendingCount++] = b;
                const int len = need(m_pending[0]);
                if (m_pendingCount < len)
                    continue;
                // For example, E2 82 AC: 0xE2 & 0x0F = 2, then (2 << 6) | 0x02 = 0x82, then (0x82
                // << 6) | 0x2C = 0x20AC.
                char32_t cp = m_pending[0] & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
                for (int k = 1; k < len; ++k)
                    cp = (cp << 6) | (m_pending[k] & 0x3F);
                m_pendingCount = 0;
                const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
                // This rejects overlong forms (E0 80 80 decodes below 0x800), values above
                // 0x10FFFF, and encoded surrogates.
                if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    d[w++] = QChar::ReplacementCharacter;
                } else if (cp >= 0x10000) {
                    d[w++] = QChar::highSurrogate(cp);
                    d[w++] = QChar::lowSurrogate(cp);
                } else {
                    d[w++] = char16_t(cp);
                }
                continue;
            }
            // A byte that is not a continuation ends the sequence early. It becomes U+FFFD, and
            // the byte is then read afresh below.
            m_pendingCount = 0;
            d[w++] = QChar::ReplacementCharacter;
        }
        if (b < 0x80) {
            if (b >= 0x20 || b == '\t')
                d[w++] = b;
        } else if (b >= 0xC2 && b <= 0xF4) {
            m_pending[0] = b;
            m_pendingCount = 1;
        } else {
            d[w++] = QChar::ReplacementCharacter;
        }
    }
    out.truncate(old + w);
}

} // namespace rtf
