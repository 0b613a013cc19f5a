#pragma once
// Turns the 8-bit text of an RTF file into Unicode by the code page in force.
// Qt's core converts none of the Windows code pages, so single-byte pages are
// tabulated once through glibc's iconv and double-byte pages convert pairs
// through it (with a cache).

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

namespace rtf {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageSymbol = 42; // font charset 2: bytes map to U+F000 + byte

// The code page a font's \fcharset stands for; 0 when the charset says
// "use the document's code page" (1, 256 or unknown).
int codePageForCharset(int charset);

// The code pages RTF files name: Windows, DOS, Mac, UTF-8. Others read as 1252.
bool isKnownCodePage(int codePage);

// A decoder for one code page at a time. Lead bytes of double-byte pages and
// partial UTF-8 sequences wait for the next byte, even across calls.
class ByteDecoder
{
public:
    ByteDecoder();
    ~ByteDecoder();
    ByteDecoder(const ByteDecoder &) = delete;
    ByteDecoder &operator=(const ByteDecoder &) = delete;

    // Switches code page; a pending byte is flushed into `out` first.
    void setCodePage(int codePage, QString &out);
    int codePage() const { return m_codePage; }

    // Appends the Unicode text of `n` bytes to `out`. Control characters other
    // than tab are dropped.
    void decode(const char *bytes, qsizetype n, QString &out);

    // An incomplete multi-byte character at the end becomes U+FFFD.
    void flush(QString &out);
    void clearPending() { m_pendingCount = 0; }

    struct Table; // per code page, shared, built once

private:
    struct DbcsCache;
    DbcsCache &dbcsCacheFor(int codePage);
    void decodeDbcs(const unsigned char *p, qsizetype n, QString &out);
    void decodeUtf8(const unsigned char *p, qsizetype n, QString &out);

    int m_codePage = 0;
    const Table *m_table = nullptr; // owned by a process-wide cache
    unsigned char m_pending[4] = {};
    int m_pendingCount = 0;
    std::map<int, std::unique_ptr<DbcsCache>> m_dbcs;
};

} // namespace rtf
