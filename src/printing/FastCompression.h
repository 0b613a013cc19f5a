#pragma once
// Qt's PDF writer compresses every page stream at zlib's default level and has no
// setting for it; on a long document that level costs more than a tenth of the whole
// conversion. While a FastCompression scope is open on a thread, a stream that asks
// zlib for the default level on that thread gets the fastest level instead: a somewhat
// larger file, written several times faster, and still ordinary zlib data.
//
// Streams that ask for an explicit level, and other threads, are never affected.

class FastCompression
{
public:
    FastCompression();
    ~FastCompression();
    FastCompression(const FastCompression &) = delete;
    FastCompression &operator=(const FastCompression &) = delete;

    // True while a scope is open on this thread.
    static bool active();
};
